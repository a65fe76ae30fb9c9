// A definition node without children.
#pragma once

#include "platform/derive/nodes/base_node.h"

class HlxLeafDerivedNode : public HlxBaseDerivedNode {
 public:
  HlxLeafDerivedNode() : HlxBaseDerivedNode(HlxNodeType::kLeaf) {}

  // For the editor: whether the user has asked for the node's geometry to be repaired.
  virtual bool GetRepairState() const { return repair_; }
  virtual void SetRepairState(bool repair) { repair_ = repair; }

 protected:
  bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const override;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;

 private:
  bool repair_ = false;
};
