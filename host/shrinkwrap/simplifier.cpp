/*
 * Turns the solids of a joined part into copies that lack the features and hidden faces a
 * shrinkwrap drops. Simplify looks up a finished copy by solid and preserved faces; on a miss
 * MakeCopy prepares the analytic copy, picks the features, removes them and then deletes the
 * hidden faces. Recognition results and analytic copies are cached by solid alone, so the
 * preserved faces, which differ between occurrences, are filtered out afterwards. Faces of a solid
 * are found again in its copy by entity id.
 */
#include "host/shrinkwrap/simplifier.h"

#include <algorithm>

#include "module/front/shrinkwrap.h"
#include "platform/base/message.h"
#include "platform/base/resources.h"
#include "platform/kernel/delete_faces.h"
#include "platform/kernel/simplify/analytic_faces.h"
#include "platform/kernel/simplify/feature_removal.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"

namespace {

using ObxFeatureRecognition::EFeatureType;
using Feature = Simplifier::Feature;
using Faces = Simplifier::Faces;
using Settings = QoxShrinkwrapSettings;
using enum ShrinkwrapFlag;

// A row ties a feature type to the flag that permits its removal, the flag that waives the size
// limits, the settings that hold those limits and the message id of its name. A null `least` means
// that there is no lower limit, as for all but holes.
constexpr struct Kind {
  EFeatureType type;
  ShrinkwrapFlag removes, removes_all;
  double Settings::*greatest;
  double Settings::*least;
  uint32_t description;
} kKinds[] = {
    {EFeatureType::kHole, kPatchExternalHole, kPatchAllExternalHole, &Settings::max_hole_perimeter,
     &Settings::min_hole_perimeter, TvxMessage::kSimplifyHolesName},
    {EFeatureType::kCut, kRemoveCut, kRemoveAllCut, &Settings::max_cut_loop_perimeter, nullptr,
     TvxMessage::kSimplifyCutsName},
    {EFeatureType::kFillet, kRemoveFillet, kRemoveAllFillet, &Settings::max_fillet_radius, nullptr,
     TvxMessage::kSimplifyFilletsName},
    {EFeatureType::kChamfer, kRemoveChamfer, kRemoveAllChamfer, &Settings::max_chamfer_distance,
     nullptr, TvxMessage::kSimplifyChamfersName},
};

// The type must have a row in kKinds, because the result of the search is dereferenced without a
// test for the end.
const Kind& KindOf(const Feature& feature) {
  return *std::ranges::find(kKinds, feature.type, &Kind::type);
}

// The `removes_all` flag waives the sizes but not the `removes` flag, which is tested first. With
// limits of 2 and 10, a hole that measures a hair under 2 or over 10 still passes, thanks to the
// tolerance.
bool IsWithinLimits(const Feature& feature, const Settings& settings) {
  constexpr double kTolerance = obx::get_distance_tolerance();
  const Kind& kind = KindOf(feature);
  if (!settings.Has(kind.removes)) return false;
  return settings.Has(kind.removes_all) ||
         (feature.size <= settings.*kind.greatest + kTolerance &&
          (!kind.least || feature.size >= settings.*kind.least - kTolerance));
}

auto IsIn(const Faces& faces) {
  return [&faces](const ObxFACE& face) { return faces.contains(face); };
}

// Leaves the faces that have no path to a face outside the set: whole voids and whole lumps.
void KeepClosedShells(Faces& faces) {
  // Works inwards from the rim: a face with a neighbour outside the set is erased, and its
  // neighbours are looked at again because they have now lost one. In a strip A, B, C where only A
  // touches an outside face, A goes, then B, then C; the six faces of a cubic void all stay.
  std::vector<ObxFACE> pending(faces.begin(), faces.end());
  while (!pending.empty()) {
    const ObxFACE face = pending.back();
    pending.pop_back();
    const std::vector<ObxFACE> neighbours = obx::get_adjacent_faces(face);
    // Neighbours are queued only when a face really leaves the set, which happens at most once for
    // a face, so the loop ends.
    if (!std::ranges::all_of(neighbours, IsIn(faces)) && faces.erase(face) != 0)
      pending.insert(pending.end(), neighbours.begin(), neighbours.end());
  }
}

}  // namespace

Simplifier::Simplifier(const TvxRootDANode& root, Faces hidden_faces)
    : root_(root), hidden_faces_(std::move(hidden_faces)) {
  // Inverts the map from face to occurrences, so that a joined part finds its faces by its own
  // path.
  for (const auto& [face, record] : root.GetPreserveFace2FeatureInfoMap())
    for (const QoxOccurrencePath& path : record->GetOccPaths())
      preserved_[QoxOccurrenceUtil::GetPath(path)].insert(face);
}

Faces Simplifier::PreservedFacesOf(const JoinedPart& joined, const ObxBODY& solid) const {
  const auto entry = preserved_.find(joined.key->GetSrcPath());
  Faces faces = entry == preserved_.end() ? Faces() : entry->second;
  // An occurrence can preserve faces of several solids. Left in, the others would give this solid
  // different keys in `copies_` for the same result.
  std::erase_if(faces, [&](const ObxFACE& face) { return obx::get_body(face) != solid; });
  return faces;
}

std::vector<Feature> Simplifier::FeaturesToRemove(const JoinedPart& joined, const ObxBODY& solid) {
  const bool closes_hidden = !hidden_faces_.empty() && !root_.IsWorkingBodyMode();
  // The entry is made even if the search is skipped or finds nothing, so a solid is searched at
  // most once. What is stored here must not depend on `joined`.
  const auto [entry, is_new] = removable_.try_emplace(solid);
  if (is_new && (closes_hidden || root_.Shrinkwrap().RemovesFeatures())) {
    entry->second = MakeAnalyticCopy(solid).Succeeded()
                        ? ObxFeatureRecognition::Recognize(solid, AnalyticCopyOf(solid))
                        : ObxFeatureRecognition::Recognize(solid);
    std::erase_if(entry->second, [&](const Feature& feature) {
      // A feature outside the limits still goes if all its faces are hidden and the result is to
      // stay solid, since removing it closes the body over them.
      return !IsWithinLimits(feature, root_.Shrinkwrap()) &&
             !(closes_hidden && std::ranges::all_of(feature.faces, IsIn(hidden_faces_)));
    });
  }
  // Filtered as a copy, because the cached list also serves occurrences that preserve other faces.
  std::vector<Feature> features = entry->second;
  const Faces preserved = PreservedFacesOf(joined, solid);
  std::erase_if(features, [&](const Feature& feature) {
    return std::ranges::any_of(feature.faces, IsIn(preserved));
  });
  return features;
}

// One copy of each solid with free-form faces, those made analytic, serves both the search for its
// features and their removal. A solid without them is searched and healed as it is.
WyxResult Simplifier::MakeAnalyticCopy(const ObxBODY& solid) {
  if (analytic_.contains(solid) || !obx::has_free_form_faces(solid)) return {};
  ScopedBody copy;
  const WyxResult made = obx::copy_with_analytic_faces(solid, copy);
  // Only a copy that succeeded is kept, so a later call tries again after a failure.
  if (made.Succeeded()) analytic_.emplace(solid, std::move(copy));
  return made;
}

const ObxBODY& Simplifier::AnalyticCopyOf(const ObxBODY& solid) const {
  const auto copy = analytic_.find(solid);
  return copy == analytic_.end() ? solid : *copy->second;
}

WyxResult Simplifier::Simplify(const JoinedPart& joined, QoxPendingBodies& simplified) {
  simplified = {.originals = joined.solids};
  for (const ObxBODY& solid : joined.solids) {
    // A new key gets a null body here. If MakeCopy fails it stays null, and the next call with
    // that key starts afresh.
    ObxBODY& copy = copies_[{solid, PreservedFacesOf(joined, solid)}];
    if (!copy)
      if (const WyxResult made = MakeCopy(joined, solid, copy); !made.Succeeded()) return made;
    simplified.bodies.push_back(copy);
  }
  return {};
}

WyxResult Simplifier::MakeCopy(const JoinedPart& joined, const ObxBODY& solid, ObxBODY& copy) {
  ObxSimplifiedBody made;
  if (const WyxResult copied = MakeAnalyticCopy(solid); !copied.Succeeded()) return copied;
  std::vector<Feature> features = FeaturesToRemove(joined, solid);
  WyxResult result =
      obx::copy_analytic_without_features(AnalyticCopyOf(solid), std::move(features), made);
  if (result.Succeeded())
    result = RemoveHiddenFaces(solid, PreservedFacesOf(joined, solid), *made.body);
  if (!result.Succeeded()) return result;
  ReportKept(joined, made.kept);
  copy = made.body.Release();
  return {};
}

WyxResult Simplifier::RemoveHiddenFaces(const ObxBODY& solid, const Faces& preserved,
                                        const ObxBODY& copy) const {
  Faces doomed;
  // A hidden face that already went with its feature is not found in the copy and drops out here.
  for (const ObxFACE& original : obx::get_all_faces(solid))
    if (hidden_faces_.contains(original) && !preserved.contains(original))
      if (const ObxFACE face{obx::find_entity(copy, original.Id())}) doomed.insert(face);
  const bool stays_solid = !root_.IsWorkingBodyMode();
  if (stays_solid) KeepClosedShells(doomed);
  // If every face of the copy is doomed, the body is left as it is, because deleting them all
  // would leave nothing.
  if (doomed.empty() || doomed.size() == obx::get_all_faces(copy).size()) return {};
  return obx::delete_faces(
      copy, {doomed.begin(), doomed.end()},
      stays_solid ? ObxFaceDeletion::kWholeLumps : ObxFaceDeletion::kLeaveOpen);
}

void Simplifier::ReportKept(const JoinedPart& joined, const std::vector<Feature>& kept) const {
  if (kept.empty()) return;
  const auto message = WyxMessage::Post(TvxMessage::kSimplifyFeaturesStay,
                                        {Nlx::DocumentOf(joined.part)->Location().DisplayName()});
  // Features alike in kind and in printed size share one detail: two holes that both print as 5 mm
  // give a single line with the count 2.
  std::map<std::pair<uint32_t, std::wstring>, int> counts;
  for (const Feature& feature : kept)
    ++counts[{KindOf(feature).description,
              TvxShrinkwrapUtil::Convert2String(feature.size, root_.GetTrgFragment(),
                                                root_.GetDistanceUnit(),
                                                TvxShrinkwrapUtil::kDocumentPrecision)}];
  for (const auto& [what, count] : counts)
    message->AddDetail(Wyx::LoadWyxMessage(what.first, {what.second, std::to_wstring(count)}));
}
