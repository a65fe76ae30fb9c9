// Which occurrences a shrinkwrap leaves out, and how that is undone: one side of the root.
#include <algorithm>

#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "platform/kernel/tolerances.h"

namespace {

using enum DerivedState;

const TvxBodyOccMultiNode* NodeOf(const TvxBodyOccSrcKey& key) {
  return dynamic_cast<const TvxBodyOccMultiNode*>(key.GetParent());
}

// Asks `holds` of the node, or of the nodes at the ends of its branch when it has occurrences.
bool HoldsThroughout(const TvxBodyOccMultiNode& node, const auto& holds) {
  // The first end that fails decides for the whole branch: an assembly with one small and one
  // large part does not count as small. An assembly's own key is asked only when it has no
  // occurrences, and a node with neither occurrences nor a key fails.
  bool has_occurrences = false;
  for (const auto& child : node.GetChildren(HlxKeyGroup::kComponent)) {
    const auto* occurrence = dynamic_cast<const TvxBodyOccMultiNode*>(child.get());
    if (occurrence && !HoldsThroughout(*occurrence, holds)) return false;
    has_occurrences |= occurrence != nullptr;
  }
  return has_occurrences || (node.GetOccKey() && holds(*node.GetOccKey()));
}

bool IsSmallerThan(double threshold, const TvxBodyOccSrcKey& key) {
  const BBox box = key.GetBBox();
  // An empty box says nothing about size, so it is never small. The tolerance lets a diagonal
  // equal to the threshold count as small too.
  return !box.IsEmpty() && box.Diagonal().length() < threshold + obx::get_distance_tolerance();
}

// Excluding a part of an assembly that stands as one box would break that box up.
bool CanBeRemovedBySize(const TvxBodyOccSrcKey& key) {
  const DerivedState state = key.GetParent()->GetState();
  if (key.IsKeepState() || (state != kJoin && state != kBoundingBox)) return false;
  // Looks at the node above, so the key must lie below the top of the branch, as those from
  // GetOccurrenceKeys do.
  return key.GetParent()->GetParent()->GetState() != kBoundingBox;
}

// What lies in an assembly that the user keeps out goes with it, though only the assembly stores
// that it is kept.
bool IsKeptOutWithAnAssembly(const TvxBodyOccSrcKey& key) {
  const TvxBodyOccMultiNode* node = NodeOf(key);
  // Starts above the node itself, whose own kept state the callers test, and climbs to the top,
  // since an assembly kept out at any level takes along what it holds.
  for (const auto* above = node ? node->FindAncestor<TvxBodyOccMultiNode>() : nullptr; above;
       above = above->FindAncestor<TvxBodyOccMultiNode>())
    if (above->IsExcludedBySW() && above->IsKeepState()) return true;
  return false;
}

bool CanBeRolledBack(const TvxBodyOccSrcKey& key) {
  return key.IsExcludedBySW() && !key.IsKeepState() && !IsKeptOutWithAnAssembly(key);
}

void BringBack(TvxBodyOccSrcKey& key) {
  // A hidden occurrence only loses the shrinkwrap's mark. Joining it would show what the design
  // view hides.
  if (!key.IsVisible())
    key.SetExcludedBySW(false);
  else if (key.GetParent())
    key.GetParent()->SetState(kJoin);
}

void Toggle(auto& map, const QoxPassiveOccPath& path, auto value) {
  // The path alone decides: adding it with true and then with false leaves no entry, not one that
  // says false.
  if (map.erase(path) == 0) map.emplace(path, value);
}

}  // namespace

// The pointers belong to the tree, so the list must not be kept beyond a rebuild of it.
std::vector<TvxBodyOccSrcKey*> TvxShrinkwrapExclusions::GetOccurrenceKeys() const {
  std::vector<TvxBodyOccSrcKey*> keys;
  for (TvxDerCompNodeIterator it(root_.GetPrimaryFolder(), true); !it.IsDone(); ++it)
    if (auto* key = it.GetNode()->GetKeyAs<TvxBodyOccSrcKey>()) keys.push_back(key);
  return keys;
}

double TvxShrinkwrapExclusions::GetVisSmallPartSize() const {
  const QoxShrinkwrapSettings& settings = root_.Shrinkwrap();
  if (settings.Has(ShrinkwrapFlag::kPartSizeByDiagonal)) return settings.bbox_diagonal;
  const TvxBodyOccSrcKey* whole = root_.GetPrimaryBodyKey();
  // Without a fixed diagonal the limit is a share of the whole: a diagonal of 200 and a ratio of
  // 0.05 give 10. Without a body branch it is 0.
  return whole ? whole->GetBBox().Diagonal().length() * settings.small_part_size_ratio : 0;
}

void TvxShrinkwrapExclusions::RemovePartBySize() {
  const TvxIgnoreDesignView ignoring(root_);
  ApplyRemovePartBySize(kRecord);
}

void TvxShrinkwrapExclusions::ApplyRemovePartBySize(Recording record) {
  // Earlier exclusions are undone first, so that a raised or lowered limit is judged afresh for
  // each part.
  if (record == kForget) RollBackToOriginalState();
  const QoxShrinkwrapSettings& settings = root_.Shrinkwrap();
  // A ratio of 1 or more would put the limit at the size of the whole assembly or above and so
  // take every part, hence it turns the removal by ratio off.
  if (settings.Has(ShrinkwrapFlag::kPartSizeByDiagonal) || settings.small_part_size_ratio < 1)
    RemovePartsBySize(record);
}

void TvxShrinkwrapExclusions::RemovePartsBySize(Recording record) {
  if (!root_.Shrinkwrap().RemovesSmallParts()) return;
  const double threshold = GetVisSmallPartSize();
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    // An assembly is not judged itself; its parts are, one by one.
    if (key->IsAssembly() || !IsSmallerThan(threshold, *key)) continue;
    // Stands before the test for removal, so a small part that is kept or already excluded is
    // recorded as well. A path that is already there gets the present key.
    if (record == kRecord) small_parts_.insert_or_assign(key->GetSrcPath(), key);
    if (CanBeRemovedBySize(*key)) key->SetExcluedBySize(true);
  }
}

void TvxShrinkwrapExclusions::ReconstructSrcKeyCacheForRemovePartBySize() {
  // Reads the reason from the keys themselves, for a tree whose map is empty though its parts were
  // excluded earlier. Entries already in the map stay.
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys())
    if (CanBeRolledBack(*key) && key->IsExcluedBySize())
      small_parts_.insert_or_assign(key->GetSrcPath(), key);
}

void TvxShrinkwrapExclusions::UpdateRemovePartBySizeInstMap(const QoxPassiveOccPath& path,
                                                            HlxDerivedSrcKey* key) {
  Toggle(small_parts_, path, key);
}

void TvxShrinkwrapExclusions::UpdateManuallyIncExcInstMap(const QoxPassiveOccPath& path,
                                                          bool include) {
  Toggle(manual_choices_, path, include);
}

// A choice is kept where it goes against what the shrinkwrap or the design view would do.
void TvxShrinkwrapExclusions::ApplyManuallyIncExc(TvxManualChoices choices) {
  // The choices come by value, so the updates to the stored map below cannot disturb this loop,
  // whichever map the caller passed.
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    const auto choice = choices.find(key->GetSrcPath());
    if (choice == choices.end()) continue;
    const auto& [path, include] = *choice;
    const bool would_go = TvxShrinkwrapUtil::IsValidateToExclude(NodeOf(*key), &root_);
    // Including a part recorded as small is kept, as is excluding one that is not; the reverse
    // cases agree with the shrinkwrap and need no mark. For a hidden occurrence either choice is
    // kept.
    key->SetKeepState(would_go == include || !key->IsVisible());
    if (include) {
      key->GetParent()->SetState(kJoin);
    } else {
      // Its preserved features are dropped before the occurrence is excluded, so that none is left
      // pointing into it.
      TvxShrinkwrapUtil::UnhighlightExcludedPreserveFeatures(&root_, {{path, key}});
      key->SetExcludedBySW(true);
    }
    UpdateManuallyIncExcInstMap(path, include);
  }
}

void TvxShrinkwrapExclusions::RollBackToOriginalState() {
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    if (!CanBeRolledBack(*key)) continue;
    // Both reasons are cleared along with the exclusion, so that a later rollback for size or
    // visibility does not find a stale one.
    key->GetParent()->SetExcluedBySize(false);
    key->GetParent()->SetExcluedByVisibility(false);
    BringBack(*key);
  }
}

void TvxShrinkwrapExclusions::RollBackToOriginalState(const TvxSrcKeysByPath& small_parts) {
  for (const auto& [path, any_key] : small_parts) {
    auto* key = dynamic_cast<TvxBodyOccSrcKey*>(any_key);
    // Only the reason of size is taken back. A part that is kept, or that lies in an assembly kept
    // out, stays as it is.
    if (key && CanBeRolledBack(*key) && key->IsExcluedBySize()) key->SetExcluedBySize(false);
  }
}

void TvxShrinkwrapExclusions::RollBackToOriginalStateForVisibility() {
  // The counterpart for hidden parts: it searches the whole tree, since no map records them.
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys())
    if (CanBeRolledBack(*key) && key->IsExcluedByVisibility()) key->SetExcluedByVisibility(false);
}

void TvxShrinkwrapExclusions::RestoreDVOriginalVisibility() {
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    // A small part is looked up first, so its recorded visibility wins over a choice made by hand
    // for the same path. An occurrence in neither map is left alone.
    if (const auto small = small_parts_.find(key->GetSrcPath()); small != small_parts_.end()) {
      if (const auto* recorded = dynamic_cast<const TvxBodyOccSrcKey*>(small->second))
        key->SetVisible(recorded->IsVisible());
    } else if (const auto choice = manual_choices_.find(key->GetSrcPath());
               choice != manual_choices_.end()) {
      // A choice by hand goes against the view, so its opposite is what the view had: a part
      // included by hand was hidden, one excluded by hand was visible.
      key->SetVisible(!choice->second);
    } else {
      continue;
    }
    HlxBaseDerivedNode& node = *key->GetParent();
    // Equal values contradict each other: visible yet excluded, or hidden yet present. Only then
    // is the state changed, so a boxed part that is visible keeps its box.
    if (key->IsVisible() == node.IsExcluded()) node.SetState(key->IsVisible() ? kJoin : kExcluded);
  }
}

namespace TvxShrinkwrapUtil {

bool IsSmallerThanSizeThreshold(const TvxBodyOccMultiNode* node, const TvxRootDANode* root) {
  if (!node || !root) return false;
  // Worked out once for the whole branch, as it does not depend on the part.
  const double threshold = root->GetVisSmallPartSize();
  return HoldsThroughout(
      *node, [&](const TvxBodyOccSrcKey& key) { return IsSmallerThan(threshold, key); });
}

bool IsValidateToExclude(const TvxBodyOccMultiNode* node, const TvxRootDANode* root) {
  if (!node || !root || !root->Shrinkwrap().Has(ShrinkwrapFlag::kPartSizeByDiagonal)) return false;
  return HoldsThroughout(*node, [&](const TvxBodyOccSrcKey& key) {
    // Asks the record of small parts and measures nothing, so that record must be filled
    // beforehand. With an empty one the answer is false.
    return root->GetSrcKeyCacheForRemovePartBySize().contains(key.GetSrcPath());
  });
}

bool IsKeepState(const HlxDerivedSrcKey* key) {
  const auto* occurrence = dynamic_cast<const TvxBodyOccSrcKey*>(key);
  return occurrence && occurrence->IsKeepState();
}

int GetKeepStateCount(const TvxSrcKeysByPath& keys) {
  return std::ranges::count_if(keys, [](const auto& entry) { return IsKeepState(entry.second); });
}

void ResetSrcKeyOccPathMap(const TvxSrcKeysByPath& keys) {
  // Unlike the rollbacks above, this does not ask whether the state is kept. Entries of another
  // key type are passed over.
  for (const auto& [path, any_key] : keys)
    if (auto* key = dynamic_cast<TvxBodyOccSrcKey*>(any_key); key && key->IsExcludedBySW())
      BringBack(*key);
}

void UnhighlightExcludedPreserveFeatures(TvxRootDANode* root, const TvxSrcKeysByPath& keys) {
  if (!root) return;
  // The paths are gathered first and handed over in one call, so the records are not changed while
  // they are being walked.
  QoxOccurrencePaths excluded;
  for (const auto& record : root->GetPreservedFeatures())
    for (const QoxOccurrencePath& path : record->GetOccPaths())
      if (keys.contains(QoxOccurrenceUtil::GetPath(path))) excluded.push_back(path);
  if (!excluded.empty()) root->RemoveExcludedPreserveFeatures(std::move(excluded));
}

}  // namespace TvxShrinkwrapUtil
