// The definition nodes of source objects. An object that the source does not share cannot be
// derived unless the root allows that.
#pragma once

#include "platform/derive/nodes/leaf_node.h"
#include "platform/derive/nodes/multi_node.h"

class TvxLeafDerivedNode : public HlxLeafDerivedNode {
 public:
  bool IsEqualTo(const HlxBaseDerivedNode* other) const override;
  bool CanSyncName() const override { return false; }

 protected:
  DerivedState OnStateChange(DerivedState state, HlxStateFlags flags) override;
};

// An object with objects of its own, such as a sketch with its blocks. It keeps its own state
// whatever theirs are, except that it must agree with those that are not changeable.
class TvxLeafDerivedMultiNode : public HlxMultiDerivedNode {
 public:
  // The states found among the children that are not changeable.
  struct LockedChildren {
    bool any = false;
    bool any_derived = false;
    bool any_excluded = false;
  };
  LockedChildren GetLockedChildren() const;
  bool HasLockedChildren() const { return GetLockedChildren().any; }

  DerivedState GetNextState() const override;
  bool IsEqualTo(const HlxBaseDerivedNode* other) const override;
  bool CanSyncName() const override { return false; }

 protected:
  bool OnCanChangeState(DerivedState requested) const override;
  DerivedState OnStateChange(DerivedState state, HlxStateFlags flags) override;
  DerivedState OnMultiNodeStateChange(DerivedState state, HlxStateFlags flags) override;
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>&) override { return true; }
};
