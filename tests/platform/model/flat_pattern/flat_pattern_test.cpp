/*
 * Checks that a plate can be laid flat on a chosen base face, and that the result follows its
 * body, its settings and a reload. Each test makes a body in a new part, asks the flat pattern
 * service for a pattern on the face found at a given middle point, then looks the pattern up
 * through the part. Its box shows where the plate was laid, while volume and face count show that
 * its shape was kept. Bodies that are no plate are refused with a code, or leave an existing
 * pattern on its last good solid.
 */
#include "platform/model/flat_pattern/flat_pattern.h"

#include <numbers>

#include "platform/kernel/boolean.h"
#include "platform/kernel/measure.h"
#include "platform/model/bodies/body.h"
#include "platform/model/flat_pattern/lay_flat.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/services/document_services.h"
#include "platform/services/flat_pattern_util.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using Settings = QoxFlatPattern::Settings;
using Alignment = QoxFlatPattern::Alignment;
using Origin = QoxFlatPattern::Origin;

// Null when the part has no flat pattern, which the tests of refusal and deletion rely on.
ZmoRef<QoxFlatPattern> FlatPatternOf(const TestPart& part) {
  return SvxPart::Of(part.Part())->GetFlatPattern();
}

// The pattern handed back in made is dropped, and only the result is returned. Callers fetch the
// pattern with FlatPatternOf, which also proves that the part holds it.
WyxResult MakeFlatPattern(TestPart& part, const ZmoRef<QoxBody>& body, ZuGePoint3d face_middle,
                          const Settings& settings = {}) {
  ZmoRef<QoxFlatPattern> made;
  return SvxFlatPatternUtil::Get()->CreateFlatPattern(
      part.Part(), solids::FaceAt(body->GetModelerBody(), face_middle), settings, made);
}

// The blank, changed by the tool.
ObxBODY Changed(WyxResult (*operation)(const ObxBODY&, const ObxBODY&, bool*), const ObxBODY& tool,
                const ObxBODY& blank) {
  EXPECT_TRUE(solids::Ok(operation(tool, blank, nullptr)));
  return blank;
}

// Compares both corners, each within 1e-9, so a plate of the right size in the wrong place fails
// as well.
testing::AssertionResult HasBox(const ObxBODY& body, const BBox& expected) {
  const BBox box = obx::get_entity_box(body);
  if (box.min.distanceTo(expected.min) < 1e-9 && box.max.distanceTo(expected.max) < 1e-9)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the box runs from (" << box.min.x << ", " << box.min.y << ", " << box.min.z << ") to ("
         << box.max.x << ", " << box.max.y << ", " << box.max.z << ")";
}

// A plate 40 × 20 × 2 whose top face is at z = 5 lies on that face, turned over: it keeps its x,
// its y runs the other way, and it stands on z = 0. The settings turn and move it.
TEST(FlatPattern, LaysAPlateOnItsBaseFaceAsItsSettingsSay) {
  struct Case {
    const char* what;
    Settings settings;
    BBox box;
  };
  // The plate spans x 10 to 50, y 5 to 25 and z 3 to 5. Turned over, y 5 to 25 becomes -25 to -5,
  // and the top at z = 5 goes to 0. Face up, y stays as it was. The half turn negates x and y of
  // the first case, giving x -50 to -10 and y 5 to 25. The corner origin then moves that box to
  // start at zero.
  const Case cases[] = {
      {"as laid", {}, {{10, -25, 0}, {50, -5, 2}}},
      {"face up", {.base_face_up = true}, {{10, 5, 0}, {50, 25, 2}}},
      {"turned", {.turned = true}, {{-50, 5, 0}, {-10, 25, 2}}},
      {"at the corner", {.origin = Origin::kBoxCorner, .turned = true}, {{0, 0, 0}, {40, 20, 2}}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    TestPart part;
    const auto plate = part.Box({10, 5, 3}, {50, 25, 5});
    ASSERT_TRUE(MakeFlatPattern(part, plate, {30, 15, 5}, each.settings).Succeeded());
    const auto flat_pattern = FlatPatternOf(part);
    ASSERT_TRUE(flat_pattern);
    EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), each.box));
    EXPECT_TRUE(IsStableSolid(part, ZmoRef(flat_pattern->GetStoredSolidBody()), {1600, 6}));
    EXPECT_EQ(FlatPatternOf(part)->GetSettings(), each.settings);
    EXPECT_EQ(FlatPatternOf(part)->GetSourceBody(), plate);
  }
}

// A plate 20 wide and 40 deep, with a hole of radius 2 through it: along its longest edge its x
// runs along the part's y.
TEST(FlatPattern, TakesHolesAndCanLieAlongItsLongestEdge) {
  TestPart part;
  const auto plate = part.Box({0, 0, 0}, {20, 40, 1});
  // The cylinder runs from z = -1 to 2, past both sides of the plate, so the hole goes right
  // through. It takes π × 2² × 1 = 4π from 800 and adds a seventh face.
  part.Combine(plate, {part.Cylinder({10, 10, -1}, 2, 3)}, QoxOperation::kCut);
  const Settings settings{.alignment = Alignment::kAlongLongestEdge, .origin = Origin::kBoxCorner};
  ASSERT_TRUE(MakeFlatPattern(part, plate, {10, 20, 0}, settings).Succeeded());
  const auto flat_pattern = FlatPatternOf(part);
  EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), {{0, 0, 0}, {40, 20, 1}}));
  EXPECT_TRUE(IsStableSolid(part, ZmoRef(flat_pattern->GetStoredSolidBody()),
                            {800 - 4 * std::numbers::pi, 7}));
}

// Stood on its end and turned, a plate 40 × 20 × 2 still lies flat in its own box.
TEST(FlatPattern, LaysFlatAPlateThatStandsAskew) {
  TestPart part;
  // The right-hand rotation acts first: the plate is stood up about the x axis, then turned by 0.5
  // radians about a vertical line through (3, 4, 5).
  const ZuGeMatrix3d askew = ZuGeMatrix3d::rotation(0.5, ZuGeVector3d::kZAxis, {3, 4, 5}) *
                             ZuGeMatrix3d::rotation(std::numbers::pi / 2, ZuGeVector3d::kXAxis);
  const ObxBODY plate = solids::Box({0, 0, 0}, {40, 20, 2});
  ASSERT_TRUE(solids::Ok(obx::transform_body(askew, plate)));
  const auto body = part.Import(plate);
  const Settings settings{.alignment = Alignment::kAlongLongestEdge, .origin = Origin::kBoxCorner};
  // The middle of the bottom face is carried through the same matrix as the body, so that the face
  // is found where it now lies.
  ASSERT_TRUE(MakeFlatPattern(part, body, askew * ZuGePoint3d(20, 10, 0), settings).Succeeded());
  const auto flat_pattern = FlatPatternOf(part);
  EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), {{0, 0, 0}, {40, 20, 2}}));
  EXPECT_TRUE(IsStableSolid(part, ZmoRef(flat_pattern->GetStoredSolidBody()), {1600, 6}));
}

// A pocket and a bend each add a third level of faces parallel to the base face.
TEST(FlatPattern, RefusesWhatIsNoPlateAndMakesNothing) {
  struct Case {
    const char* what;
    ObxBODY body;
    ZuGePoint3d face;
    uint32_t code;
  };
  const ObxBODY plate = solids::Box({0, 0, 0}, {40, 20, 2});
  // Changed alters the body it is given, so each case works on a copy; without it the bend would
  // be added to a plate that already has the pocket. The pocket has levels at z = 0, 1 and 2, the
  // bend at 0, 2 and 10. The round face is the side of the cylinder, whose middle is on the axis
  // at half its height.
  const Case cases[] = {
      {"a pocket",
       Changed(obx::subtract, solids::Box({20, 5, 1}, {30, 15, 3}), solids::Copy(plate)),
       {20, 10, 0},
       QoxLayFlat::kNotAPlate},
      {"a bend",
       Changed(obx::unite, solids::Box({38, 0, 2}, {40, 20, 10}), solids::Copy(plate)),
       {20, 10, 0},
       QoxLayFlat::kNotAPlate},
      {"a round face",
       solids::Cylinder({0, 0, 0}, 5, 2),
       {0, 0, 1},
       QoxLayFlat::kBaseFaceNotPlanar},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.what);
    TestPart part;
    const auto body = part.Import(each.body);
    EXPECT_EQ(MakeFlatPattern(part, body, each.face).Code(), each.code);
    // A refusal must leave no half-made pattern behind, whether the part or the service is asked.
    EXPECT_FALSE(FlatPatternOf(part));
    EXPECT_FALSE(SvxFlatPatternUtil::Get()->HasFlatPattern(part.Part()));
  }
}

// An edit of the plate lays it flat again; an edit that bends it leaves the last flat pattern, and
// says why.
TEST(FlatPattern, FollowsItsBodyAndKeepsItsLastSolidWhenTheBodyIsNoPlate) {
  TestPart part;
  const auto plate = part.Import(solids::Box({0, 0, 0}, {40, 20, 2}));
  ASSERT_TRUE(MakeFlatPattern(part, plate, {20, 10, 0}).Succeeded());
  const auto flat_pattern = FlatPatternOf(part);

  // The plate grows to 50 × 20 × 2 = 2000, and the pattern made before the edit follows without
  // being made again.
  part.Reimport(plate, solids::Box({0, 0, 0}, {50, 20, 2}));
  EXPECT_TRUE(part.Result().Succeeded());
  EXPECT_TRUE(IsStableSolid(part, ZmoRef(flat_pattern->GetStoredSolidBody()), {2000, 6}));

  // The block of height 8 adds a third level, at z = 0, 2 and 8. The pattern fails with its code
  // but keeps the volume of 2000 from the edit before.
  part.Reimport(plate, Changed(obx::unite, solids::Box({0, 0, 0}, {5, 20, 8}),
                               solids::Box({0, 0, 0}, {50, 20, 2})));
  EXPECT_EQ(part.Result().Code(), QoxLayFlat::kNotAPlate);
  EXPECT_TRUE(flat_pattern->IsComatose());
  EXPECT_NEAR(solids::Volume(flat_pattern->GetFlatBody()), 2000, 1e-9);
}

TEST(FlatPattern, ItsWorkFeaturesAndSettingsOutliveAReload) {
  TestPart part;
  const auto plate = part.Box({0, 0, 0}, {40, 20, 2});
  ASSERT_TRUE(MakeFlatPattern(part, plate, {20, 10, 0}, {.turned = true}).Succeeded());
  const auto axis = QoxSketchUtil::NewWorkAxis(FlatPatternOf(part)->GetFragment(), {0, 0, 0},
                                               ZuGeVector3d::kZAxis);
  // The id is kept to find the axis again in the reloaded fragment.
  const uint32_t axis_id = axis->GetNodeId();
  part.SaveAndReload();

  const auto flat_pattern = FlatPatternOf(part);
  ASSERT_TRUE(flat_pattern);
  EXPECT_EQ(flat_pattern->GetSettings(), (Settings{.turned = true}));
  EXPECT_EQ(flat_pattern->GetPart(), part.Part());
  EXPECT_TRUE(ZmoIs<QoxLine3>(flat_pattern->GetFragment()->GetNode(axis_id)));
  EXPECT_TRUE(flat_pattern->GetStopNode());
  ZuGeMatrix3d matrix;
  ASSERT_TRUE(SvxFlatPatternUtil::Get()->GetFlatPatternMatrix(flat_pattern, matrix));
  // The bottom face lies on z = 0 as it is, turned half about z.
  EXPECT_EQ(matrix * ZuGePoint3d(40, 20, 2), ZuGePoint3d(-40, -20, 2));
  // The plate spans x 0 to 40 and y 0 to 20, so the half turn about z puts it at -40 to 0 and -20
  // to 0.
  EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), {{-40, -20, 0}, {0, 0, 2}}));

  // Deleted, it takes its work features along and leaves the part as it was.
  QoxFlatPattern::Delete(flat_pattern);
  EXPECT_FALSE(FlatPatternOf(part));
  EXPECT_TRUE(part.RecomputeAll().Succeeded());
  part.SaveAndReload();
  EXPECT_FALSE(FlatPatternOf(part));
  // The face references in the part's fragment must be gone too, and the plate itself unchanged.
  EXPECT_TRUE(part.Fragment()->GetNodesOf<QoxFaceId>().empty());
  EXPECT_TRUE(HasFigures(plate, {1600, 6}));
}

}  // namespace
