/*
 * Builds fill and drain features from sheets and planes with a chosen side and checks the bodies
 * that result. One helper turns pairs of limit and side into the feature's states, and the tests
 * use it for a fill, a cut, two failures and the upgrade of older features on load.
 */
#include "module/features/fill_drain/fill_drain.h"

#include <numbers>

#include "platform/geometry/arc.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxFillDrain;
using std::numbers::pi;
using Side = ObxFillDrain::Side;

// Radius 2 about the z axis, z -1 to 6, facing out.
ObxBODY Tube() {
  // The circle lies at z -1 and is swept by 7 to z 6, so the wall has an area of 2 pi x 2 x 7 = 28
  // pi.
  const ZuGeCircArc3d circle({0, 0, -1}, {0, 0, 1}, 2);
  ObxBODY body;
  EXPECT_TRUE(solids::Ok(obx::build_wire({&circle}, body, {})));
  EXPECT_TRUE(solids::Ok(obx::sweep_profile_vec_to_single_sided_sheet(body, {0, 0, 7})));
  return body;
}

ZmoRef<QoxPlane> Level(TestPart& part, double z) {
  return part.New<QoxPlane>(ZuGePlane({0, 0, z}, {0, 0, 1}));
}

using Limit = std::pair<ZmoRef<QoxState>, std::optional<Side>>;

ZmoRef<QoxFeature> FillDrain(TestPart& part, const ZmoRef<QoxBody>& body,
                             const std::vector<Limit>& limits, bool fill) {
  const auto set = part.New<QoxFillDrainLimitEntitySet>();
  // A limit without a side gets a null state in place of the side.
  for (const auto& [entity, side] : limits)
    set->Add(part.New<QoxFillDrainLimitEntity>(
        entity, side ? part.New<QoxFillDrainTypeEnum>(*side) : nullptr));
  return part.Add(g_guid,
                  {set, part.New<QoxBool>(fill), part.Matched({body}), part.New<QoxBool>(false)});
}

TEST(FillDrain, FillsATubeBetweenTwoPlanesIntoAnEmptyBody) {
  TestPart part;
  const auto body = part.New<QoxBody>();
  const auto tube = part.Import(Tube());
  // Inward, whichever way the tube faces.
  const ObxFACE wall = obx::get_all_faces(tube->GetModelerBody()).at(0);
  // The wall point (2, 0, 2) lies on the positive x side, so a normal with negative x points at
  // the axis and the front is the inside.
  const bool faces_in = obx::face_normal(wall, {2, 0, 2}).x < 0;
  FillDrain(part, body,
            {{tube, faces_in ? ObxFillDrain::kFront : ObxFillDrain::kBack},
             {Level(part, 0), ObxFillDrain::kFront},
             {Level(part, 5), ObxFillDrain::kBack}},
            true);
  // The planes at 0 and 5 keep 5 of the tube's length: pi x 2 x 2 x 5 = 20 pi, closed by two caps
  // and the wall.
  EXPECT_TRUE(IsStableSolid(part, body, {20 * pi, 3}));
  EXPECT_TRUE(HasSheetFigures(tube, {28 * pi, 1}));  // the limits stay
}

TEST(FillDrain, DrainsWhatLiesAboveAPlaneAndDropsDeadLimits) {
  TestPart part;
  const auto cube = part.Box({0, 0, 0}, {10, 10, 10});
  const auto dead = Level(part, 3);
  dead->SetComatose();
  const auto feature = FillDrain(
      part, cube, {{dead, ObxFillDrain::kFront}, {Level(part, 6), ObxFillDrain::kFront}}, false);
  EXPECT_TRUE(IsStableSolid(part, cube, {600, 6}));
  // The volume cannot show that the dead plane is gone, since what is above both 3 and 6 is what
  // is above 6; the count of limits does.
  EXPECT_EQ(feature->GetState<QoxFillDrainLimitEntitySet>(kLimits)->GetSize(), 1);
  EXPECT_EQ(feature->GetInterface()->GetFeatureOperation(feature),
            QoxFeatExtLib::OperationEnum::kCut);
}

TEST(FillDrain, SaysWhyItCannot) {
  TestPart part;
  const auto empty = part.New<QoxBody>();
  const auto drain = FillDrain(part, empty, {{Level(part, 6), ObxFillDrain::kFront}}, false);
  EXPECT_TRUE(FailsWith(drain, 0x200402F1));
  EXPECT_TRUE(empty->IsNull());

  const auto cube = part.Box({0, 0, 0}, {10, 10, 10});
  // The plane at 20 is clear of the cube, which ends at 10. The failed drain must leave the cube
  // whole.
  EXPECT_TRUE(FailsWith(FillDrain(part, cube, {{Level(part, 20), ObxFillDrain::kFront}}, false),
                        obx::kNoRegion));
  EXPECT_TRUE(HasFigures(cube, {1000, 6}));
}

TEST(FillDrain, UpgradesOldOnes) {
  for (const auto& [revision, version] : {std::pair{80u, 0u}, {110u, 1u}}) {
    TestPart part;
    const auto cube = part.Box({0, 0, 0}, {10, 10, 10});
    const auto feature = FillDrain(part, cube, {{Level(part, 6), ObxFillDrain::kFront}}, false);
    feature->SetState(kBody, cube);
    feature->SetNullState(kOldFlag);
    // Set before the reload, because the upgrade goes by the stored revision: 80 keeps the body
    // and gains the old flag, 110 loses the body and gains no flag.
    feature->SetRevision(revision);
    part.SaveAndReload();
    // 99 is neither of the expected versions, so it cannot pass for one.
    EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(feature, kTaggingKey, 99), version);
    EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody) != nullptr, revision == 80);
    EXPECT_EQ(feature->GetState<QoxBool>(kOldFlag) != nullptr, revision == 80);
  }
}

}  // namespace
