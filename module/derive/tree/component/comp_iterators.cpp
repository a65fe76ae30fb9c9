/*
 * Decides which nodes four walks take in, by whether a node or entity stands for a component: two
 * take components only, the other two leave them out. Definition nodes are judged by their class
 * or source key, entities by the kind of their key builder.
 */
#include "module/derive/tree/component/comp_iterators.h"

#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_node.h"

bool TvxDerCompNodeIterator::OnCanAddNode(const HlxBaseDerivedNode* node) const {
  return dynamic_cast<const TvxDerCompMultiNode*>(node) != nullptr;
}

bool TvxDerCompNodeSkipSubOccIterator::OnCanAddNode(const HlxBaseDerivedNode* node) const {
  return HlxBaseDerivedNodeIterator::OnCanAddNode(node) && !node->GetKeyAs<TvxDerivedCompSrcKey>();
}

bool QoxDerCompNodeIterator::OnCanAddNode(const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  return QoxBaseDerivedEntIterator::OnCanAddNode(ent) &&
         ZmoIs<QoxDerivedCompKeyBuilder>(ent.Peek()->GetSrcInfo());
}

bool QoxDerCompNodeSkipSubOccIterator::OnCanAddNode(const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  return QoxBaseDerivedEntIterator::OnCanAddNode(ent) &&
         !ZmoIs<QoxDerivedCompKeyBuilder>(ent.Peek()->GetSrcInfo());
}
