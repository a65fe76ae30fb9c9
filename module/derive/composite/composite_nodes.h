// The definition tree of a composite derive. It has no source to be built from: it mirrors the
// stored entities.
#pragma once

#include "platform/derive/nodes/leaf_node.h"
#include "platform/derive/nodes/root_node.h"

class HlxRootCorvaneNode : public HlxRootDerivedNode {
 public:
  // Builds the tree from the entities of the derive; false when it has none.
  bool InitFromCorvaneObject(const ZmoRef<QoxDerivedCollector>& collector);
};

class HlxCompositeNode : public HlxMultiDerivedNode {
 protected:
  // Both take the children along.
  bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const override;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;
};

class HlxCompositeLeafDerivedNode : public HlxLeafDerivedNode {
 protected:
  bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const override;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;
};
