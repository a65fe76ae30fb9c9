// The host's SvxShrinkWrapUtil.
#include <algorithm>

#include "host/shrinkwrap/hidden_geometry.h"
#include "host/shrinkwrap/simplifier.h"
#include "module/front/shrinkwrap.h"
#include "platform/services/shrink_wrap_util.h"

namespace {

using ObxFeatureRecognition::EFeatureType;
using ObxFeatureRecognition::Feature;

// The cast is to a reference, so a root of another kind throws std::bad_cast instead of giving
// null.
TvxRootDANode& AssemblyRoot(HlxRootDerivedNode& root) { return dynamic_cast<TvxRootDANode&>(root); }

// True as soon as one component has a folder of this type that is not excluded; components without
// such a folder are passed over.
bool DerivesAnyOf(const TvxRootDANode& root, FolderType type) {
  for (TvxDerCompNodeIterator it(root.GetPrimaryOthersFolder()); !it.IsDone(); ++it) {
    const auto* folder = static_cast<const TvxDerCompMultiNode*>(it.GetNode())->GetFolderNode(type);
    if (folder && !folder->IsExcluded()) return true;
  }
  return false;
}

// The edit options are worked out from the tree's folders: one included folder anywhere turns its
// option on. Sketches count in either of their two folders.
void RestoreExportOptions(TvxRootDANode& root) {
  TvxRootDANode::EditOptions& options = root.Options();
  options.export_kuplets = DerivesAnyOf(root, FolderType::kKuplets);
  options.export_parameters = DerivesAnyOf(root, FolderType::kParameters);
  options.export_work_geometry = DerivesAnyOf(root, FolderType::kWorkGeometry);
  options.export_sketches =
      DerivesAnyOf(root, FolderType::kSketches) || DerivesAnyOf(root, FolderType::k3dSketches);
}

// Why a part was left out is not stored, and the source may have changed since. What is no longer
// small passes for hidden until the next check, if there will be one.
void RestoreReasonsForExclusion(TvxRootDANode& root) {
  // Taken first, because the rollback and the size check below change what the root excludes.
  // Parts that the user keeps are dropped from the list.
  std::vector<TvxBodyOccSrcKey*> excluded = root.GetOccurrenceKeys();
  std::erase_if(excluded,
                [](const auto* key) { return !key->IsExcludedBySW() || key->IsKeepState(); });
  const TvxIgnoreDesignView ignoring(root);
  root.RollBackToOriginalState();
  root.RemovePartBySize();
  if (!root.Shrinkwrap().Has(ShrinkwrapFlag::kRemoveGeomByVis)) return;
  // If A and B had been left out and the size check excludes only A again, B is the one marked as
  // hidden.
  for (TvxBodyOccSrcKey* key : excluded)
    if (!key->GetParent()->IsExcluded()) key->SetExcluedByVisibility(true);
}

// Shrinkwrap and RepeatCheck find what is hidden and hand its faces to Simplify, which counts the
// features and gives each part its simplified bodies. The counts stay for the getters until the
// next count or ClearHighlight. They are not kept by root, so they describe the root that was
// handled last.
class ShrinkWrapUtil : public SvxShrinkWrapUtil, public ZmoStaticInterface {
 public:
  ShrinkWrapUtil() : ZmoStaticInterface(kId) {}

  // Starts from the state before any visibility check, since parts left out by an earlier one must
  // be judged again. The hidden parts are marked before Simplify gathers the joined parts anew.
  bool Shrinkwrap(HlxRootDerivedNode& any_root) override {
    TvxRootDANode& root = AssemblyRoot(any_root);
    root.RollBackToOriginalStateForVisibility();
    HiddenGeometry hidden;
    if (root.Shrinkwrap().Has(ShrinkwrapFlag::kRemoveGeomByVis) &&
        !FindHiddenGeometry(root, hidden).Succeeded())
      return false;
    for (TvxBodyOccSrcKey* key : hidden.parts) key->SetExcluedByVisibility(true);
    return Simplify(root, std::move(hidden.faces));
  }

  // Leaves the choice of parts alone: hidden.parts is not used, only the faces. The costly
  // measurement is therefore skipped when no hidden faces are to be removed.
  bool RepeatCheck(HlxRootDerivedNode& any_root) override {
    TvxRootDANode& root = AssemblyRoot(any_root);
    HiddenGeometry hidden;
    if (RemovesHiddenFaces(root) && !FindHiddenGeometry(root, hidden).Succeeded()) return false;
    return Simplify(root, std::move(hidden.faces));
  }

  void Reopen(HlxRootDerivedNode& root) override {
    RestoreExportOptions(AssemblyRoot(root));
    RestoreReasonsForExclusion(AssemblyRoot(root));
  }

  // Only counts what would be removed; no part gets new bodies. Hidden faces play no role, so the
  // simplifier gets an empty set.
  bool DetectFeatures(HlxRootDerivedNode& root) override {
    Simplifier simplifier(AssemblyRoot(root), {});
    CountFeatures(JoinedPartsOf(AssemblyRoot(root)), simplifier);
    return true;
  }

  int GetFeatureCount(EFeatureType type) const override {
    const auto entry = counts_.find(type);
    return entry == counts_.end() ? 0 : entry->second;
  }

  std::map<QoxPassiveOccPath, int> GetFeatureCountByOccurrence(EFeatureType type) const override {
    const auto entry = by_occurrence_.find(type);
    return entry == by_occurrence_.end() ? std::map<QoxPassiveOccPath, int>() : entry->second;
  }

  // Where several features contain the face, the one with the fewest faces wins: of a feature with
  // 6 faces and one with 2, the second. On a tie the first found stays. The binary search needs
  // each feature's faces to be sorted.
  bool FindFeatureFaces(const ObxBODY& body, std::vector<ObxFACE>& faces,
                        const ObxFACE& face) const override {
    faces.clear();
    for (const Feature& feature : ObxFeatureRecognition::Recognize(body))
      if (std::ranges::binary_search(feature.faces, face) &&
          (faces.empty() || feature.faces.size() < faces.size()))
        faces = feature.faces;
    return !faces.empty();
  }

  // Takes the excluded occurrences out of each record. A record that still has an occurrence left
  // is kept for it, and one with none is released.
  void RemoveExcludedPreserveFeatures(HlxRootDerivedNode& any_root) override {
    TvxRootDANode& root = AssemblyRoot(any_root);
    for (const auto& record : root.GetPreservedFeatures()) {
      QoxOccurrencePaths paths = record->GetOccPaths();
      for (const QoxOccurrencePath& excluded : root.GetExcludedOccPaths())
        std::erase(paths, excluded);
      record->SetOccPaths(paths);
      if (paths.empty()) Release(root, record);
    }
  }

  // One face that is still there is enough to keep a record. A record with no faces at all is
  // released too, since all_of holds for an empty range.
  void UpdateValidator(HlxRootDerivedNode& root) override {
    for (const auto& record : AssemblyRoot(root).GetPreservedFeatures())
      if (std::ranges::all_of(record->GetFeatureFaces(), &ObxENTITY::IsNULL))
        Release(AssemblyRoot(root), record);
  }

  // Erasing first serves both cases: switching off needs no more, and switching on then stores the
  // caller's faces, which a set would ignore if equal ones were still in it.
  void Highlight(const std::vector<ObxFACE>& faces, bool on) override {
    for (const ObxFACE& face : faces) highlighted_.erase(face);
    if (on) highlighted_.insert(faces.begin(), faces.end());
  }
  bool IsHighlighted(const ObxFACE& face) const override { return highlighted_.contains(face); }
  // The two flags are independent: `detected` drops the feature counts, `preserved` the
  // highlighted faces.
  void ClearHighlight(bool detected, bool preserved) override {
    if (detected) {
      counts_.clear();
      by_occurrence_.clear();
    }
    if (preserved) highlighted_.clear();
  }

 private:
  // When only whole parts may be removed, the hidden faces of the parts that stay are left on
  // them.
  static bool RemovesHiddenFaces(const TvxRootDANode& root) {
    return root.Shrinkwrap().Has(ShrinkwrapFlag::kRemoveGeomByVis) &&
           !root.Shrinkwrap().Has(ShrinkwrapFlag::kRemoveWholePartOnly);
  }

  // Faces that it shares with another record stay with that one.
  static void Release(TvxRootDANode& root, const TvxRootDANode::Record& record) {
    std::vector<ObxFACE> own;
    for (const auto& [face, holder] : root.GetPreserveFace2FeatureInfoMap())
      if (holder == record) own.push_back(face);
    root.PreserveFeature(own, record->GetLeafBody(), record->GetOccPaths(),
                         TvxRootDANode::kRelease);
  }

  // Starts from zero each time. If a part with 3 features of one type occurs twice, the total for
  // that type is 6, and each of the two occurrence paths has 3.
  void CountFeatures(const std::vector<JoinedPart>& parts, Simplifier& simplifier) {
    counts_.clear();
    by_occurrence_.clear();
    for (const JoinedPart& joined : parts)
      for (const ObxBODY& solid : joined.solids)
        for (const Feature& feature : simplifier.FeaturesToRemove(joined, solid)) {
          ++counts_[feature.type];
          ++by_occurrence_[feature.type][joined.key->GetSrcPath()];
        }
  }

  bool Simplify(const TvxRootDANode& root, Simplifier::Faces hidden_faces) {
    // Shrinkwrap may have measured faces only to find the hidden parts; they are dropped here, so
    // that both callers follow the same rule.
    if (!RemovesHiddenFaces(root)) hidden_faces.clear();
    Simplifier simplifier(root, std::move(hidden_faces));
    const std::vector<JoinedPart> parts = JoinedPartsOf(root);
    CountFeatures(parts, simplifier);
    for (const JoinedPart& joined : parts) {
      QoxPendingBodies simplified;
      // A failure ends the loop at once; parts handled before it already hold their pending
      // bodies.
      if (!simplifier.Simplify(joined, simplified).Succeeded()) return false;
      // A part without this key has nowhere to hold the bodies, so its result is dropped, though
      // its features were counted.
      if (TvxBodyOccFeatSrcKey* bodies = joined.key->GetBodyOccFeatKey())
        bodies->SetPendingBodies(std::move(simplified));
    }
    return true;
  }

  std::map<EFeatureType, int> counts_;
  std::map<EFeatureType, std::map<QoxPassiveOccPath, int>> by_occurrence_;
  std::set<ObxFACE> highlighted_;
};

// The one instance, built before main runs; its constructor passes the interface's id to the
// platform's base class.
ShrinkWrapUtil g_service;

}  // namespace
