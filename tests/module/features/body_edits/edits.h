// Shells, face deletions and moves for tests, in a line each.
#pragma once

#include "module/features/delete_face/delete_face.h"
#include "module/features/shell/shell.h"
#include "module/features/transformation/transformation.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/offset_states.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace edits {

using Points = std::vector<ZuGePoint3d>;

// A block of volume 10 x 6 x 4 = 240 with 6 faces. The part is declared before the body because
// the body's initializer already uses it.
struct Block {
  TestPart part;
  ZmoRef<QoxBody> body = part.Box({0, 0, 0}, {10, 6, 4});
};
inline constexpr ZuGePoint3d kTop{5, 3, 4}, kBottom{5, 3, 0};

inline ObxFACE FaceAt(const ZmoRef<QoxBody>& body, ZuGePoint3d middle) {
  return solids::FaceAt(body->GetModelerBody(), middle);
}

inline testing::AssertionResult Spans(const ZmoRef<QoxBody>& body, ZuGePoint3d low,
                                      ZuGePoint3d high) {
  const BBox box = obx::get_entity_box(body->GetModelerBody());
  // Both corners share one tolerance: the sum of their distances must stay below 1e-5.
  if (box.min.distanceTo(low) + box.max.distanceTo(high) < 1e-5) return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << box.min.x << ", " << box.min.y << ", " << box.min.z << " to " << box.max.x << ", "
         << box.max.y << ", " << box.max.z;
}

// How far the walls may stray: the tolerance is in percent of the thickness.
struct Approximation {
  int32_t type = 0;
  double tolerance = 10.0;
  int32_t compute_type = 0;
};

inline ZmoRef<QoxFeature> Shell(TestPart& part, const QoxBodies& bodies,
                                const std::vector<ObxFACE>& removed, double thickness,
                                QoxOffsetType type = QoxOffsetType::kInward,
                                const QoxStates& overrides = {},
                                const Approximation& approximation = {}) {
  // States are matched by position, so their order must not change. The null fifth one is the slot
  // in which the shell test for the first releases puts a single body; here the bodies go last, as
  // a set.
  return part.Add(
      QoxShell::g_guid,
      {part.New<QoxShellTypeEnum>(type), part.New<QoxFaceSet>(removed),
       part.New<QoxThicknessOverrideSet>(overrides), part.New<QoxReal>(thickness), nullptr,
       part.New<QoxFeatureDimInfoState>(), part.New<QoxReal>(approximation.tolerance),
       part.New<QoxApproxOffsetEnum>(approximation.type),
       part.New<QoxApproxOffsetComputeTypeEnum>(approximation.compute_type),
       part.New<QoxBodyStateSet>(bodies)});
}

// Delete turns these into two flags, heal and lumps: kLeaveOpen gives false and false, kHeal true
// and false, kLumps true and true. So kLumps is a heal with the second flag added.
enum Deletion { kLeaveOpen, kHeal, kLumps };
inline ZmoRef<QoxFeature> Delete(TestPart& part, const QoxBodies& bodies,
                                 const std::vector<ObxFACE>& faces, Deletion how) {
  return part.Add(QoxDeleteFace::g_guid,
                  {part.New<QoxFaceSet>(faces), part.New<QoxBool>(how != kLeaveOpen),
                   part.New<QoxBool>(how == kLumps), part.Matched(bodies)});
}

inline ZmoRef<QoxFeature> Move(TestPart& part, const QoxBodies& bodies,
                               const std::vector<ZuGeMatrix3d>& matrices) {
  QoxStates transforms;
  // Keeps the order of the matrices, which matters: the first one is applied to the body first.
  for (const ZuGeMatrix3d& matrix : matrices) transforms.push_back(part.New<QoxTransform>(matrix));
  // The last state starts empty and is where the feature's dimensions are read from after a
  // compute.
  return part.Add(QoxTransformation::g_guid,
                  {part.New<QoxBodyStateSet>(bodies), part.New<QoxTransformSet>(transforms),
                   part.New<QoxFeatureDimInfoState>()});
}

}  // namespace edits
