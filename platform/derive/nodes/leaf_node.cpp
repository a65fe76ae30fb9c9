#include "platform/derive/nodes/leaf_node.h"

#include "platform/derive/entities/multi_entity.h"

bool HlxLeafDerivedNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent,
                                  const ZmoRef<QoxMultiDerivedEnt>& parent, HlxCreate what) const {
  if (!ent) ent = Zmo::New<QoxLeafDerivedEnt>(parent);
  return CreateKeyBuilder(ent, parent) && HlxBaseDerivedNode::OnCreate(ent, parent, what);
}
