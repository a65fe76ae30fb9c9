// The definition node of the parameters folder, and of each of its sub-folders.
#pragma once

#include "module/derive/tree/folder/folder_node.h"

class TvxDerivedParametersFolderNode : public TvxDerFolderMultiNode {
 public:
  // Also finds a parameter that the source has since moved to another sub-folder.
  HlxBaseDerivedNode* Find(const ZmoRef<QoxBaseDerivedEnt>& ent, Depth depth) const override;
  // In this folder alone.
  HlxBaseDerivedNode* FindParam(const ZmoRef<QoxBaseDerivedEnt>& ent, Depth depth) const;
  // The state that all children have; mixed when they differ or there are none.
  DerivedState GetRealState() const;

 protected:
  DerivedState OnMultiNodeStateChange(DerivedState state, HlxStateFlags flags) override;

 private:
  bool HasStoredParameter() const;
};
