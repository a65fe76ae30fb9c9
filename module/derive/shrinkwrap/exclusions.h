// Which occurrences a shrinkwrap leaves out for their size, because they are hidden or by hand, and
// how that is undone. It is one side of TvxRootDANode.
#pragma once

#include <map>
#include <vector>

#include "platform/model/assembly/passive_occ_path.h"

class HlxDerivedSrcKey;
class TvxBodyOccMultiNode;
class TvxBodyOccSrcKey;
class TvxRootDANode;

using TvxSrcKeysByPath = std::map<QoxPassiveOccPath, HlxDerivedSrcKey*>;
// True for an occurrence that is included by hand, false for one that is excluded.
using TvxManualChoices = std::map<QoxPassiveOccPath, bool>;

// While it lives, the root lets states depart from its associative design view.
class TvxIgnoreDesignView {
 public:
  explicit TvxIgnoreDesignView(TvxRootDANode& root);
  TvxIgnoreDesignView(const TvxIgnoreDesignView&) = delete;
  ~TvxIgnoreDesignView();

 private:
  TvxRootDANode& root_;
  bool was_associative_;
};

class TvxShrinkwrapExclusions {
 public:
  // The keys below the top of the body branch, parents first.
  std::vector<TvxBodyOccSrcKey*> GetOccurrenceKeys() const;

  // A part whose box has a shorter diagonal is small.
  double GetVisSmallPartSize() const;
  // Excludes the small parts that are joined or boxed, and records all small ones.
  void RemovePartBySize();
  enum Recording { kForget, kRecord };
  void RemovePartsBySize(Recording record);
  const TvxSrcKeysByPath& GetSrcKeyCacheForRemovePartBySize() const { return small_parts_; }
  void ReconstructSrcKeyCacheForRemovePartBySize();
  void ClearRemovePartBySizeInstanceMap() { small_parts_.clear(); }
  // Adds the entry, or removes the one that the path has.
  void UpdateRemovePartBySizeInstMap(const QoxPassiveOccPath& path, HlxDerivedSrcKey* key);

  void ApplyManuallyIncExc(TvxManualChoices choices);
  const TvxManualChoices& GetManaullyIncExcOccPathMap() const { return manual_choices_; }
  void ClearManuallyIncExcInstanceMap() { manual_choices_.clear(); }
  // Adds the entry, or removes the one that the path has.
  void UpdateManuallyIncExcInstMap(const QoxPassiveOccPath& path, bool include);

  // Each brings back what was excluded, unless the user keeps it so: for any reason, those of the
  // map for their size, and as hidden.
  void RollBackToOriginalState();
  void RollBackToOriginalState(const TvxSrcKeysByPath& small_parts);
  void RollBackToOriginalStateForVisibility();
  // Returns the small parts and those chosen by hand to what the design view made of them.
  void RestoreDVOriginalVisibility();

 protected:
  explicit TvxShrinkwrapExclusions(TvxRootDANode& root) : root_(root) {}

  // What is not recorded cannot be undone later, so it starts afresh.
  void ApplyRemovePartBySize(Recording record);

 private:
  TvxRootDANode& root_;
  TvxSrcKeysByPath small_parts_;
  TvxManualChoices manual_choices_;
};

namespace TvxShrinkwrapUtil {

// Both hold for an assembly when they hold for all its occurrences.
bool IsSmallerThanSizeThreshold(const TvxBodyOccMultiNode* node, const TvxRootDANode* root);
bool IsValidateToExclude(const TvxBodyOccMultiNode* node, const TvxRootDANode* root);

bool IsKeepState(const HlxDerivedSrcKey* key);
int GetKeepStateCount(const TvxSrcKeysByPath& keys);
// Brings back those that a shrinkwrap excluded, kept or not.
void ResetSrcKeyOccPathMap(const TvxSrcKeysByPath& keys);
// Drops the features that are preserved in those occurrences.
void UnhighlightExcludedPreserveFeatures(TvxRootDANode* root, const TvxSrcKeysByPath& keys);

}  // namespace TvxShrinkwrapUtil
