/*
 * Makes the entity and the copy of a node without children; both hooks fill the object that an
 * override passes in, or make one, and then hand it to the base class.
 */
#include "platform/derive/nodes/leaf_node.h"

#include "platform/derive/entities/multi_entity.h"

bool HlxLeafDerivedNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent,
                                  const ZmoRef<QoxMultiDerivedEnt>& parent, HlxCreate what) const {
  if (!ent) ent = Zmo::New<QoxLeafDerivedEnt>(parent);
  return CreateKeyBuilder(ent, parent) && HlxBaseDerivedNode::OnCreate(ent, parent, what);
}

bool HlxLeafDerivedNode::OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const {
  if (!clone) clone = std::make_unique<HlxLeafDerivedNode>();
  if (const HlxDerivedSrcKey* key = GetSrcInfo()) {
    clone->SetSrcInfo(key->Clone());
    // A key that yields no copy fails the clone.
    if (!clone->GetSrcInfo()) return false;
  }
  return HlxBaseDerivedNode::OnClone(clone);
}
