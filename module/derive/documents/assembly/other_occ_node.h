// The definition node of all that an occurrence can give apart from its solids: surfaces, sketches,
// work geometry and parameters. Its folders are filled only when they are needed.
#pragma once

#include "module/derive/tree/component/comp_node.h"

class TvxOtherOccMultiNode : public TvxDerCompMultiNode {
 public:
  // Whether an object that the source does not share is derived here or in an occurrence below.
  bool HasDerivedNonSharedItem() const;

  // In a new derive, the shared parameters start as derived.
  bool Setup() override;
  using TvxDerCompMultiNode::Synchronize;
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;

 protected:
  bool Initialize(const ZmoRef<QoxComponent>& component, const QoxPassiveOccPath& path) override;
  // Adds a node for each occurrence in the component.
  virtual bool OnInitChildren(const ZmoRef<QoxComponent>& component, const QoxPassiveOccPath& path);
  // Without the sketches that only serve the features of their own part.
  bool OnGetDerivableEnts(QoxNodes& objects) const override;
  void OnBuildFolders(const QoxNodes* objects) override;
};
