/*
 * Readies a root's tree for a derive, builds or commits it, and then records on the derive what
 * the tree alone knows. What is recorded needs the derive to exist, so it follows a successful
 * build or commit.
 */
#include "host/shrinkwrap/commit.h"

#include "module/front/shrinkwrap.h"

namespace {

void JudgeAfresh(TvxRootDANode& root) {
  const TvxIgnoreDesignView ignoring(root);
  root.RollBackToOriginalState();
  root.ClearRemovePartBySizeInstanceMap();
  root.RemovePartBySize();
  root.SetFaceVisCheckDone(false);
}

}  // namespace

bool CommitShrinkwrap(TvxRootDANode& root) {
  // Only the general option is stored.
  if (root.IsWorkingBodyMode() && root.Options().remove_whole_part_only_for_composite)
    root.Shrinkwrap().Set(ShrinkwrapFlag::kRemoveWholePartOnly, true);
  JudgeAfresh(root);

  QoxNodeSet nodes;
  if (!(root.GetDA() ? root.Commit(nodes) : !root.Build(nodes).IsNull())) return false;
  root.GetDA()->SetIsShrinkwrap(root.IsShrinkwrap());
  root.StorePreservedFaces();
  root.ClearHighLightFeature(false, true);
  // Breaking the link comes last, so a failure here returns false although the derive has already
  // been made.
  return !root.Options().link_broken || root.GetDA()->GetDerivedCopier()->BreakLink().IsOk();
}
