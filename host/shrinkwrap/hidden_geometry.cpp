/*
 * Measures how much of each joined solid can be seen, then sorts the result into whole parts to
 * leave out and single faces to remove. The scene, the list of exposures and the list of parts are
 * matched by order alone, so all three must run through the solids alike.
 */
#include "host/shrinkwrap/hidden_geometry.h"

#include <algorithm>
#include <span>

#include "module/front/shrinkwrap.h"
#include "platform/kernel/simplify/exposure.h"
#include "platform/model/bodies/body.h"
#include "platform/model/documents/part.h"

namespace {

// Brings the box into the assembly's space, where boxes of different occurrences can be compared.
BBox PlacedBox(const TvxBodyOccSrcKey& key) { return key.GetBBox().TransformBy(key.GetPos()); }

// A part that a tool may open cannot be relied on to hide anything.
class Tools {
 public:
  explicit Tools(const TvxRootDANode& root) {
    for (const TvxBodyOccSrcKey* key : root.GetOccurrenceKeys()) {
      intersects_ |= key->GetParent()->GetState() == DerivedState::kIntersect;
      if (key->GetParent()->GetState() == DerivedState::kCut) cuts_.push_back(PlacedBox(*key));
    }
  }

  bool MayOpen(const TvxBodyOccSrcKey& key) const {
    // One intersecting tool may open every part, wherever it lies; with no tools at all, nothing
    // is opened.
    if (intersects_ || cuts_.empty()) return intersects_;
    const BBox box = PlacedBox(key);
    // Boxes may overlap where the solids do not touch. The error is on the cautious side: such a
    // part hides nothing, and more is kept.
    return std::ranges::any_of(cuts_, [&](const BBox& cut) { return cut.Overlaps(box); });
  }

 private:
  bool intersects_ = false;
  std::vector<BBox> cuts_;
};

// The solids come first, in the order of the parts. A part that a tool may open hides nothing, not
// even its own far side.
std::vector<ObxSceneBody> SceneOf(const std::vector<JoinedPart>& parts, const TvxRootDANode& root) {
  const Tools tools(root);
  std::vector<ObxSceneBody> scene;
  for (const JoinedPart& joined : parts) {
    const bool blocks_view = !tools.MayOpen(*joined.key);
    for (const ObxBODY& solid : joined.solids)
      scene.push_back({solid, joined.key->GetPos(), blocks_view});
  }
  // Sheets only stand in the way of the view. They are not measured, and they come after all the
  // solids, so the exposures still match the parts.
  if (root.Shrinkwrap().Has(ShrinkwrapFlag::kIgnoreSurfForVis)) return scene;
  for (const JoinedPart& joined : parts)
    for (const auto& body : joined.part.Peek()->GetBodies())
      if (body.Peek()->GetType() == Gyx::BodyType::kSurface)
        for (const ObxBODY& sheet : body.Peek()->GetModelerBodies())
          scene.push_back({.body = sheet, .position = joined.key->GetPos(), .is_measured = false});
  return scene;
}

// Weighs each face by its area: 90 units unseen and 10 units half seen give 5 / 100 = 0.05.
// Without any area it answers 1, so a part with no solids does not count as hidden below a limit
// of 1.
double SeenShareOf(std::span<const ObxExposure> solids) {
  double area = 0, seen = 0;
  for (const ObxExposure& solid : solids) {
    for (const ObxFaceExposure& face : solid) {
      area += face.area;
      seen += face.area * face.seen_share;
    }
  }
  return area > 0 ? seen / area : 1;
}

}  // namespace

WyxResult FindHiddenGeometry(const TvxRootDANode& root, HiddenGeometry& hidden) {
  const std::vector<JoinedPart> parts = JoinedPartsOf(root);
  std::vector<ObxExposure> exposures;
  if (const WyxResult measured = obx::measure_exposure(SceneOf(parts, root), exposures);
      !measured.Succeeded())
    return measured;

  const double limit = root.Shrinkwrap().visibility_percent / 100;
  std::set<ObxFACE> shown;
  auto next = exposures.begin();
  for (const JoinedPart& joined : parts) {
    // Takes as many exposures as the part has solids. `next` must advance before the `continue`
    // below, or later parts would read the wrong entries.
    const std::span<const ObxExposure> solids(next, joined.solids.size());
    next += solids.size();
    const bool is_hidden = SeenShareOf(solids) <= limit;
    // The comparison includes the limit itself, so with a limit of 0 a part that is not seen at
    // all is hidden. Faces of a part left out go into neither set.
    if (is_hidden && !joined.key->IsKeepState()) {
      hidden.parts.push_back(joined.key);
      continue;
    }
    // A hidden part that the user keeps stays whole.
    for (const ObxExposure& solid : solids)
      for (const ObxFaceExposure& face : solid)
        (is_hidden || face.seen_share > limit ? shown : hidden.faces).insert(face.face);
  }
  // Occurrences of one part can share a face. If it is seen in one of them, or belongs to a kept
  // part, it must stay in all, so shown wins over hidden.
  for (const ObxFACE& face : shown) hidden.faces.erase(face);
  return {};
}
