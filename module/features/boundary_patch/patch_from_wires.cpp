/*
 * Covers the wires of a profile with faces, names those faces and puts the result in a body state.
 * A single wire is covered directly, while several go through the extrude builder so that inner
 * wires become holes. Naming comes after both, since it reads the names that the cover operation
 * left on the faces. CoverWiresIntoBody wraps this for the features and adds the caching and the
 * store.
 */
#include "module/features/boundary_patch/patch_from_wires.h"

#include "module/features/boundary_patch/patch_names.h"
#include "module/features/common/feature_run.h"
#include "platform/kernel/body.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/patch.h"
#include "platform/kernel/topology.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/features/feature.h"
#include "platform/model/profiles/extrude_builder.h"
#include "platform/model/profiles/messages.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/sketch3d.h"

namespace {

// The sketch whose curves the wires follow.
uint32_t SketchIdOf(const ZmoRef<QoxWireSet>& wires) {
  // A planar profile is looked for first, then a 3-D one. A profile that has lost its sketch ends
  // at kNoPatchSketch, the same as no profile.
  const ZmoRef<QoxFragment> fragment = wires->GetFragment();
  if (const auto profile = fragment->GetImmediateKindOfPredecessor<QoxProfile>(wires)) {
    if (const auto sketch = profile->GetPlanarSketch()) return sketch->GetNodeId();
  } else if (const auto profile = fragment->GetImmediateKindOfPredecessor<QoxProfile3d>(wires)) {
    if (const auto sketch = profile->Get3dSketch()) return sketch->GetNodeId();
  }
  return kNoPatchSketch;
}

// Several wires lie in one plane: each is covered, and the holes are cut out.
WyxResult CoverFlatWires(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                         const QoxWireSet& wires, ObxBODY& patch) {
  QoxExtrudeToolBodyBuilder builder(partition, feature, {});  // of no length: flat sheets
  ObxBODY covered;
  const WyxResult result = wires.BuildToolBody(builder, covered);
  if (result.Succeeded()) patch = covered;
  return result;
}

WyxResult CoverSingleWire(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                          const QoxWire& wire, ObxBODY& patch, std::vector<ObxFACE>& faces) {
  // Covering turns this copy into the patch itself. When it fails the copy has no other owner, so
  // it is deleted here.
  ObxBODY covered = wire.CopyWireBody(feature, partition);
  if (!covered) return WyxResult(QoxProfileMessage::kBrokenLoop, QoxProfileMessage::kSource);
  const FqxTagMgrBoundaryPatch tags(feature);
  const WyxResult result = obx::cover_wires(covered, &tags, faces);
  if (result.Succeeded())
    patch = covered;
  else
    obx::delete_entity(covered);
  return result;
}

}  // namespace

bool AnyFaceHasGeometry(const std::vector<ObxFACE>& faces) {
  // A face counts when the kernel can find a point in it, and one such face is enough.
  return std::ranges::any_of(
      faces, [](const ObxFACE& face) { return obx::get_point_in_face(face).has_value(); });
}

WyxResult BuildBoundaryPatchFromWires(QoxComputeContext* context, const ZmoRef<QoxFeature>& feature,
                                      const ZmoRef<QoxWireSet>& wires, const ZmoRef<QoxBody>& body,
                                      ObxBODY& patch) {
  const auto* tag = context->GetAttribute<QoxComputeContextFeatureTagAttribute>();
  if (!tag || !feature || !wires) return Wyx::kInputMissing;
  const FqxFeatureIdentifier& identifier = tag->GetFeatureIdentifier();
  const ObxPartition partition(tag->GetBRepSegment());

  // SketchIdOf dereferences the wires, so it has to follow the null check. The id is set before
  // FollowOlderRelease, which may replace it with 0.
  PatchNaming naming{.sketch_id = SketchIdOf(wires)};
  naming.FollowOlderRelease(feature);

  const std::vector<ZmoRef<QoxWire>> list = wires->GetWires();
  if (list.empty()) return Wyx::kInputMissing;

  ObxBODY made;
  if (list.size() > 1) {
    if (const WyxResult covered = CoverFlatWires(partition, identifier, *wires, made);
        !covered.Succeeded())
      return covered;
  } else {
    std::vector<ObxFACE> faces;
    if (const WyxResult covered =
            CoverSingleWire(partition, identifier, *list.front(), made, faces);
        !covered.Succeeded())
      return covered;
    // An empty face list also ends here. The sheet is deleted because nobody takes it over, and
    // the body state is emptied so that it does not go on showing an earlier patch.
    if (!AnyFaceHasGeometry(faces)) {
      obx::delete_entity(made);
      if (body) body->SetModelerBody({});
      patch = {};
      return Wyx::kInputMissing;
    }
  }

  // Mostly a matter of several wires, since a single wire with an empty face list has left above.
  // The feature is set comatose and gets a diagnosis, and `patch` stays as it was on entry.
  if (obx::get_all_faces(made).empty()) {
    obx::delete_entity(made);
    feature->SetComatose();
    WyxHospital::AdmitPatient(feature, QoxDiagFeatureInputFailureCollector(feature));
    return Wyx::kComatose;
  }
  naming.NameFaces(identifier, made);
  // From here on the caller owns the body.
  patch = made;
  return {};
}

WyxResult CoverWiresIntoBody(FeatureRun& run, const ZmoRef<QoxWireSet>& wires,
                             const ZmoRef<QoxBody>& body) {
  // Seeded with the present body, because some exits of the build leave `patch` untouched.
  ObxBODY patch = body->GetModelerBody();
  const WyxResult result =
      BuildBoundaryPatchFromWires(&run.Context(), run.Feature(), wires, body, patch);
  // A status passes as OK, yet nothing has been built.
  if (!result.Succeeded()) return result;
  // Caching comes before the store, so a failure can delete the new patch while the body state
  // still holds its earlier body.
  if (const WyxResult cached = run.CacheToolBody(patch, QoxOperation::kJoin); !cached.Succeeded()) {
    obx::delete_entity(patch);
    return run.Fail(cached);
  }
  body->SetModelerBody(patch);
  run.NoteModified(body);
  return result;
}
