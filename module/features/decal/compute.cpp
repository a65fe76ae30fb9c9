/*
 * Marks the faces that carry a decal with the feature's node id. The computer reads its inputs
 * from the states, checks that the picked faces share one body of the part, and bundles feature,
 * sketch, frame and first face for one of two paths. Projecting marks a set of faces without a
 * placement, while wrapping marks a face once for each placement found. The matched body state is
 * pointed at the body only after the chosen path has succeeded.
 */
#include <algorithm>

#include "module/features/common/feature_run.h"
#include "module/features/common/tangency.h"
#include "module/features/decal/decal.h"
#include "module/features/decal/extension.h"
#include "module/features/decal/wrapping.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/decal_attribute.h"
#include "platform/kernel/topology.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/references/matched_entity.h"

namespace {

using namespace QoxDecal;

struct Decal {
  ZmoRef<QoxDecalFeature> feature;
  ZmoRef<QoxPlanarSketch> sketch;
  DecalFrame frame;
  ObxFACE face;
};

// Both answer false when the face cannot carry the decal.
bool Project(const Decal& decal) {
  // A face that stands edge-on to the projection offers it no area. With a sketch normal of (0, 0,
  // 1), a wall whose normal is (1, 0, 0) is refused.
  if (obx::plane_normal(decal.face).isPerpendicularTo(decal.sketch->GetPlacement().axis(2)))
    return false;
  std::set<ObxFACE> faces{decal.face};
  if (decal.feature->IfExtendToAdjacentFaces())
    ExtendDecalToAdjacentFaces(decal.face, *decal.sketch, decal.frame, faces);
  for (const ObxFACE& face : faces)
    ObxDecalUtil::AttachDecalAttrib(face, decal.feature->GetNodeId());
  return true;
}

std::optional<QoxDecalFacePlacement> FindWrapPlacement(const ZmoRef<QoxPlanarSketch>& sketch,
                                                       const DecalFrame& frame,
                                                       const ObxFACE& face) {
  QoxDecalFacePlacement placement{{}, face};
  // The null test matters for the feature's own sketch, which nothing has checked before it gets
  // here, unlike the one from the states.
  if (sketch && QoxDecalUtil::IsFaceTangentToSketch(face, sketch->GetPlacement().axis(2),
                                                    sketch->GetPlacement(),
                                                    QoxDecalUtil::GetHintPoint(frame), placement))
    return placement;
  return std::nullopt;
}

bool Wrap(const Decal& decal) {
  if (!FindWrapPlacement(decal.sketch, decal.frame, decal.face)) return false;
  // The states say whether it can be placed, and the feature's own sets and sketch say where.
  const QoxDecalFeature& feature = *decal.feature;
  const auto first = FindWrapPlacement(
      feature.GetSketch(), GetFrameSegments(feature.GetPictureSet(), feature.GetTextStringSet()),
      decal.face);
  if (!first) return true;
  const DecalReach reach =
      feature.IfExtendToAdjacentFaces() ? DecalReach::kAdjacentFaces : DecalReach::kOneFace;
  // A decal longer than one turn gives several placements on the same face, so one face can get
  // several marks with the same node id.
  for (const QoxDecalFacePlacement& placement : WrapDecalToFaces(decal.frame, *first, reach))
    ObxDecalUtil::AttachDecalAttrib(placement.face, feature.GetNodeId(), placement);
  return true;
}

}  // namespace

WyxResult QoxDecalComputer(QoxComputeContext* context, QoxStates& states) {
  FeatureRun run(*context, "Main/Decal");
  const auto feature = ZmoCast<QoxDecalFeature>(run.Feature());
  if (!feature) return run.FailOnInputs();
  if (!run.InputsUsable()) return run.FailOnInputs(Wyx::kComatose);

  const auto picked = states.At<QoxFace>(kFace);
  const std::vector<ObxFACE> faces = picked ? picked->GetFace() : std::vector<ObxFACE>();
  if (faces.empty()) return run.FailOnInputs(Wyx::kComatose);
  const ObxBODY owner = obx::get_body(faces.front());
  if (std::ranges::any_of(faces, [&](const ObxFACE& face) { return obx::get_body(face) != owner; }))
    return run.Fail(TvxMessage::kNotOneBody);
  const auto body = run.Part() ? run.Part()->GetBody(owner) : nullptr;
  if (!body) return run.Fail<QoxDiagFeatureNoParticipatingBody>(TvxMessage::kNoParticipatingBody);

  const auto pictures = states.At<QoxPictureSet>(kPictures);
  const auto texts = states.At<QoxTextStringSet>(kTexts);
  const auto wrap = states.At<QoxBool>(kWrap);
  const Decal decal{feature, GetDecalSketch(pictures, texts), GetFrameSegments(pictures, texts),
                    faces.front()};
  // The sketch is tested before either path runs, because projecting reads its placement without a
  // check of its own. A missing wrap state means projecting.
  if (!decal.sketch || !(wrap && wrap->GetValue() ? Wrap(decal) : Project(decal)))
    return run.FailOnInputs(Wyx::kComatose);

  // A body that is already among the matched ones is left alone, so a recompute that finds the
  // same body writes nothing to the state.
  if (const auto matched = states.At<QoxMatchedBody>(kBody);
      matched && std::ranges::count(matched->GetBodies(), body) == 0)
    matched->SetBody(body);
  return {};
}
