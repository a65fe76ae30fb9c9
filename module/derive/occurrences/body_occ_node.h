// The definition node of one occurrence of a derived assembly. It holds the choice of what the
// occurrence's bodies do: join, cut, intersect, give way to their box, or stay out. Below it hang a
// leaf for those bodies and the nodes of its own occurrences.
#pragma once

#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/tree/component/comp_node.h"

class TvxBodyOccMultiNode : public TvxDerCompMultiNode {
 public:
  // How many occurrences of parts are in each state.
  struct OperationCounts {
    int join = 0;
    int excluded = 0;
    int cut = 0;
    int bounding_box = 0;
    int intersect = 0;
  };

  TvxBodyOccSrcKey* GetOccKey() const { return GetKeyAs<TvxBodyOccSrcKey>(); }
  // The leaf that stands for the occurrence's own bodies; null when the node has one already.
  HlxBaseDerivedNode* AddBodiesLeaf();
  bool IsExcludedBySW() const;
  // Takes over the children of the same occurrence in another branch. False for another occurrence.
  bool MergeNodeFrom(TvxDerCompMultiNode& other);
  void CountLeafBooleanOperations(OperationCounts& counts) const;

  DerivedState GetNextState() const override;
  bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const override;
  // Keeps the leaf only where this occurrence itself yields a body.
  bool PreSynchronize() override;
  using TvxDerCompMultiNode::Synchronize;
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;

 protected:
  bool Initialize(const ZmoRef<QoxComponent>& component, const QoxPassiveOccPath& path) override;
  DerivedState OnStateChange(DerivedState state, HlxStateFlags flags) override;
  DerivedState OnMultiNodeStateChange(DerivedState state, HlxStateFlags flags) override;
  DerivedState OnReadStoredState(DerivedState stored) const override;
  // What else an occurrence's entity holds belongs to the branch of the other objects.
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>&) override { return true; }
  bool OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const override;
  bool OnGetDerivableEnts(QoxNodes&) const override { return true; }
  void OnBuildFolders(const QoxNodes*) override {}

 private:
  bool YieldsBody() const;
  void MarkExcludedByShrinkwrap();
  TvxBodyOccMultiNode* NodeFor(const TvxDerCompMultiNode& twin);
};
