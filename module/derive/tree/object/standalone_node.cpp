/*
 * Gives a single node a key with that node's id, or 0 for null, and hands back the node itself
 * without a lookup.
 */
#include "module/derive/tree/object/standalone_node.h"

TvxStandaloneDerivedObjSrcKey::TvxStandaloneDerivedObjSrcKey(const ZmoRef<QoxNode>& source)
    : TvxDerivedObjSrcKey(source ? source.Peek()->GetNodeId() : 0), source_(source) {}

TvxStandaloneDerivedNode::TvxStandaloneDerivedNode(const ZmoRef<QoxNode>& source) {
  SetSrcInfo(std::make_unique<TvxStandaloneDerivedObjSrcKey>(source));
}
