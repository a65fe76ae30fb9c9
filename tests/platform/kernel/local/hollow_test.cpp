/*
 * Hollows solids and deletes faces, then compares volumes, face counts, handles and names with
 * values derived from the shapes. The small builders combine boxes and cylinders into a blank,
 * openings are looked up on that blank by the middle of a face, and the operation then changes the
 * blank in place. Where a call is refused or interrupted, several tests go on with the same body,
 * so they also depend on a failure leaving it unchanged. Imported parts have no volume worked out
 * beforehand, so their walls are judged by thickness.
 */
#include "platform/kernel/hollow.h"

#include <numbers>

#include "platform/kernel/delete_faces.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/proximity.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"
#include "tests/support/interrupt_after.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

ObxBODY Block() { return Box({0, 0, 0}, {10, 6, 4}); }

ObxBODY With(ObxBooleanType type, const ObxBODY& blank, const ObxBODY& tool) {
  // The tool goes first and the result ends up in the blank, which is why the blank's handle is
  // returned. A failure is reported here without stopping the test, because a helper that returns
  // a value cannot use ASSERT.
  EXPECT_TRUE(Ok(obx::boolean(tool, blank, type)));
  return blank;
}
ObxBODY Less(const ObxBODY& blank, const ObxBODY& tool) {
  return With(ObxBooleanType::kSubtract, blank, tool);
}
ObxBODY Plus(const ObxBODY& blank, const ObxBODY& tool) {
  return With(ObxBooleanType::kUnite, blank, tool);
}

// A slot shape: its flat sides run smoothly into its round ends.
ObxBODY Stadium() {
  return Plus(Plus(Box({0, -2, 0}, {6, 2, 4}), Cylinder({0, 0, 0}, 2, 4)),
              Cylinder({6, 0, 0}, 2, 4));
}

TEST(Hollow, GivesTheWallsOfCurvedSteppedAndCompoundBodies) {
  struct Case {
    const char* what;
    ObxBODY body;
    std::vector<ZuGePoint3d> openings;
    double inward, outward, volume;
  };
  // Volume of a slot shape with straight sides 6 long: 6 * 2 * radius between the ends, and one
  // full circle from the two round ends.
  const auto stadium = [](double radius, double height) {
    return (12 * radius + pi * radius * radius) * height;
  };
  // A closed side costs the cavity one thickness and an open side none. With two open sides the
  // cavity is 10 - 0.5 by 6 - 1 by 4 - 0.5. Around the bore a wall of radius 1.5 stays, and around
  // the void a cube of side 1.5. The arm is 0.6 wide, less than two walls of 0.5, so only the 4 by
  // 5 by 3.5 cavity of the thick part, 70, is taken away. In the tangent cases the last term is
  // the wall missing at the opened flat side.
  const Case cases[] = {
      {"cup", Cylinder({}, 2, 4), {{0, 0, 4}}, 0.5, 0, pi * (16 - 2.25 * 3.5)},
      {"ball", Sphere({}, 3), {}, 0, 1, 4 * pi / 3 * (64 - 27)},
      {"two open sides", Block(), {{5, 3, 4}, {10, 3, 2}}, 0.5, 0, 240 - 9.5 * 5 * 3.5},
      {"bore",
       Less(Block(), Cylinder({5, 3, -1}, 1, 6)),
       {{5, 3, 4}},
       0.5,
       0,
       240 - 4 * pi - (45 - 2.25 * pi) * 3.5},
      {"thin arm stays full",
       Less(Block(), Box({5, 0.6, -1}, {11, 7, 5})),
       {{5, 3, 4}},
       0.5,
       0,
       132 - 70},
      {"void",
       Less(Block(), Box({4, 2, 1.5}, {5, 3, 2.5})),
       {},
       0.25,
       0,
       239 - (9.5 * 5.5 * 3.5 - 3.375)},
      {"two lumps", Plus(Block(), Box({20, 0, 0}, {23, 3, 3})), {{5, 3, 4}}, 0.5, 0, 82.5 + 27 - 8},
      {"tangent opening",
       Stadium(),
       {{3, 2, 2}},
       0.5,
       0,
       stadium(2, 4) - stadium(1.5, 3) - 6 * 3 * 0.5},
      {"tangent, outward",
       Stadium(),
       {{3, 2, 2}},
       0,
       0.5,
       stadium(2.5, 5) - stadium(2, 4) - 6 * 4 * 0.5},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    ObxHollowing hollowing{.inward = test.inward, .outward = test.outward};
    // Openings are handles of faces on this very body, so they are looked up before it is
    // hollowed. The point is the middle of the face's extent and need not lie on it: for the bore,
    // (5, 3, 4) falls inside the hole.
    for (const ZuGePoint3d& middle : test.openings)
      hollowing.openings.push_back(FaceAt(test.body, middle));
    EXPECT_TRUE(Ok(obx::hollow_body(test.body, hollowing)));
    EXPECT_TRUE(IsValid(test.body));
    EXPECT_NEAR(Volume(test.body), test.volume, 1e-6);
  }
}

TEST(Hollow, StopsAtAnInterruptAndLeavesTheBodyAsItWas) {
  const ObxBODY body = Less(Block(), Cylinder({5, 3, -1}, 1, 6));
  const ObxHollowing hollowing{.inward = 0.5, .openings = {FaceAt(body, {5, 3, 4})}};
  size_t all_steps = 0;
  {
    // An undisturbed run on a separate copy counts the steps, so that the interrupts below can be
    // placed at the start and halfway. The block ends this watch before the others are made.
    const InterruptAfter watch(InterruptAfter::kNever);
    const ObxBODY copy = Less(Block(), Cylinder({5, 3, -1}, 1, 6));
    ASSERT_TRUE(Ok(obx::hollow_body(copy, {.inward = 0.5, .openings = {FaceAt(copy, {5, 3, 4})}})));
    all_steps = watch.MostDone();
    EXPECT_EQ(watch.LastStep(), ObxLongStep::kOffsettingFaces);
  }
  // With more than two steps, half of them is at least 1 and still short of the end, so both
  // interrupts fall while work is under way.
  EXPECT_GT(all_steps, 2u);
  for (const size_t after : {size_t{1}, all_steps / 2}) {
    SCOPED_TRACE(after);
    // The count runs on across operations, so the test compares the difference, not the value.
    const uint64_t stopped = obx::stopped_operation_count();
    const InterruptAfter watch(after);
    EXPECT_EQ(obx::hollow_body(body, hollowing).Code(), obx::kInterrupted);
    EXPECT_EQ(obx::stopped_operation_count() - stopped, 1u);
    EXPECT_EQ(watch.MostDone(), after);
    EXPECT_TRUE(IsSolid(body, 240 - 4 * pi, 7));
  }
  // The same request, with the face handle taken before both interrupts, must still work.
  ASSERT_TRUE(Ok(obx::hollow_body(body, hollowing)));
  EXPECT_NEAR(Volume(body), 240 - 4 * pi - (45 - 2.25 * pi) * 3.5, 1e-6);
}

TEST(Hollow, RefusesWallsThatLeaveNoCavity) {
  for (const ObxBODY& body : {Block(), Cylinder({5, 3, 0}, 2, 4)}) {
    const auto entities = obx::get_all_entities(body);
    // 3.0 is the limit for the block with its top open: 1 of height is left, but the width is 6 -
    // 2 * 3 = 0. Closed, 3.5 would give a cavity of 3 by -1 by -3, whose product is positive, so
    // the sign of the volume alone would not show that it is inside out. The cylinder's radius of
    // 2 is exceeded by all four.
    for (const double thickness : {3.0, 3.5, 5.5, 20.0}) {
      SCOPED_TRACE(thickness);
      EXPECT_EQ(obx::hollow_body(body, {.inward = thickness}).Code(), obx::kCannotHollow);
      EXPECT_EQ(obx::hollow_body(body, {.inward = thickness, .openings = {FaceAt(body, {5, 3, 4})}})
                    .Code(),
                obx::kCannotHollow);
    }
    EXPECT_EQ(obx::hollow_body(body, {.inward = -1}).Code(), obx::kBadWallThickness);
    EXPECT_EQ(obx::hollow_body(body, {.inward = 1, .openings = obx::get_all_faces(body)}).Code(),
              obx::kNoWallsLeft);
    // The list was taken before the refusals, so equality means the same entities in the same
    // order, not just the same shape.
    EXPECT_EQ(obx::get_all_entities(body), entities);
  }
}

TEST(Hollow, CopesWithFacesThatCannotBeExtendedToMeet) {
  constexpr double kThickness = 0.3;
  const ObxBODY body = SampleModel("occ/Pump_Nut.brep");
  EXPECT_TRUE(Ok(obx::hollow_body(body, {.inward = kThickness})));
  // A thin wall holds its thickness times the area of one of its sides.
  EXPECT_NEAR(Volume(body), Area(body) / 2 * kThickness, 0.01 * Volume(body));
}

// How far each face of the hollowed body lies from the faces of the solid before: zero for those
// that stayed, the wall's thickness for those of the cavity.
std::vector<double> DepthsOfFaces(const ObxBODY& hollowed, const ObxBODY& before) {
  std::vector<double> depths;
  for (const ObxFACE& face : obx::get_all_faces(hollowed)) {
    const auto point = obx::get_point_in_face(face);
    const auto foot = point ? obx::find_nearest_point_on_entity(before, *point) : std::nullopt;
    // The depth is taken at one point of the face. -1 stands for a face where no point or no
    // nearest point was found, and cannot be mistaken for a distance.
    depths.push_back(foot ? point->distanceTo(*foot) : -1);
  }
  return depths;
}

TEST(Hollow, ApproximatesTheWallsOfAnImportedPartWithinTheTolerance) {
  // Its exact offset cannot be formed; its faces meet smoothly enough to be moved each on its own.
  constexpr double kThickness = 0.07, kTolerance = 0.1;
  EXPECT_EQ(obx::hollow_body(SampleModel("occ/Ball.brep"), {.inward = kThickness}).Code(),
            obx::kCannotHollow);
  struct Case {
    ObxApproximation kind;
    double least, most;  // of the wall, as a share of the thickness
  };
  // The tolerance is a share of the thickness. The mean spreads it to both sides, 0.0665 to 0.0735
  // for a wall of 0.07, while the other two kinds put all of it on one side: 0.07 to 0.077, or
  // 0.063 to 0.07.
  for (const auto& [kind, least, most] : {Case{ObxApproximation::kMean, 0.95, 1.05},
                                          {ObxApproximation::kNeverTooThin, 1.0, 1.1},
                                          {ObxApproximation::kNeverTooThick, 0.9, 1.0}}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // Hollowing changes the body in place, so a second load keeps the solid to measure from.
    const ObxBODY before = SampleModel("occ/Ball.brep"), body = SampleModel("occ/Ball.brep");
    ASSERT_TRUE(Ok(obx::hollow_body(
        body, {.inward = kThickness,
               .approximation = {.kind = kind, .tolerance = kTolerance, .at_once = true}})));
    EXPECT_TRUE(IsValid(body));
    size_t cavity_faces = 0;
    for (const double depth : DepthsOfFaces(body, before)) {
      // Skips the faces that stayed, and also a depth of -1. A cavity face lost that way makes the
      // count after the loop fail.
      if (depth < 1e-6) continue;
      ++cavity_faces;
      EXPECT_GE(depth, least * kThickness - 1e-6);
      EXPECT_LE(depth, most * kThickness + 1e-6);
    }
    // Nothing is opened, so each outer face has one partner in the cavity.
    EXPECT_EQ(cavity_faces * 2, obx::get_all_faces(body).size());
    // A thin wall holds its thickness times the area of one of its sides.
    const double wall = Volume(body) / (Area(body) / 2);
    EXPECT_GE(wall, least * kThickness * 0.99);
    EXPECT_LE(wall, most * kThickness * 1.01);
  }
}

TEST(Hollow, RefusesAnApproximationThatCouldLetTheWallVanish) {
  const ObxBODY body = Block();
  // The tolerance has to lie strictly between 0 and 1: at 1.0 the band is as wide as the wall
  // itself.
  for (const double tolerance : {0.0, 1.0, -0.1})
    EXPECT_EQ(obx::hollow_body(body, {.inward = 0.5,
                                      .approximation = {.kind = ObxApproximation::kMean,
                                                        .tolerance = tolerance}})
                  .Code(),
              obx::kBadApproximation);
  EXPECT_EQ(
      obx::hollow_body(
          body, {.inward = 0.5, .approximation = {.kind = ObxApproximation{7}, .tolerance = 0.1}})
          .Code(),
      obx::kBadApproximation);
  // Where the exact walls can be formed, they are.
  ASSERT_TRUE(Ok(obx::hollow_body(
      body, {.inward = 0.5,
             .approximation = {.kind = ObxApproximation::kNeverTooThin, .tolerance = 0.1}})));
  // The exact cavity is 9 by 5 by 3. The margin of 1e-6 is far too small for a wall from the
  // middle of the allowed band, 0.5 to 0.55.
  EXPECT_NEAR(Volume(body), 240 - 9 * 5 * 3, 1e-6);
}

TEST(Hollow, RefusesATorusThatCrossesItsAxis) {
  EXPECT_EQ(obx::hollow_body(SampleModel("step/screw.step"), {.inward = 0.02}).Code(),
            obx::kCannotHollow);
}

TEST(Hollow, NamesEachNewFaceAfterTheOneItComesFrom) {
  const ObxBODY body = Block();
  ASSERT_TRUE(Ok(obx::translate_body({1, 0, 0}, body)));
  FqxTagMgrPrimitiveBody(FqxFeatureIdentifier::OfNode(1)).Tag(body);
  const ObxFACE top = FaceAt(body, {6, 3, 4}), bottom = FaceAt(body, {6, 3, 0});
  // Read before hollowing, because the opened face goes away and its handle becomes null.
  const FqxName top_name = FqxNameUtil::GetName(top);
  const FqxTagManager tags(FqxFeatureIdentifier::OfNode(2));
  ASSERT_TRUE(Ok(obx::hollow_body(body, {.inward = 0.5, .openings = {top}}, &tags)));

  EXPECT_TRUE(top.IsNULL());
  EXPECT_EQ(FaceAt(body, {6, 3, 0}), bottom);
  const FqxName floor = FqxNameUtil::GetName(FaceAt(body, {6, 3, 0.5}));
  EXPECT_EQ(floor->role, ObxRole::kOffset);
  EXPECT_EQ(floor->sources, std::vector{FqxNameUtil::GetName(bottom)});
  // What remains in the plane of the opening is a new ring-shaped face with its own role. It names
  // the vanished top as its source.
  const FqxName rim = FqxNameUtil::GetName(FaceAt(body, {6, 3, 4}));
  EXPECT_EQ(rim->role, ObxRole::kRim);
  EXPECT_EQ(rim->sources, std::vector{top_name});
}

TEST(DeleteFaces, HealsANotchAndKeepsTheHandlesOfTheGrownFaces) {
  const ObxBODY body = Less(Block(), Box({8, -1, 3}, {11, 7, 5}));
  const ObxFACE top = FaceAt(body, {4, 3, 4});
  // The two faces are the floor and the wall of the notch. Healing extends the neighbours until
  // they meet again, so the top grows from 8 to 10 long, its middle moves from x = 4 to 5, and its
  // handle stays.
  ASSERT_TRUE(Ok(obx::delete_faces(body, {FaceAt(body, {9, 3, 3}), FaceAt(body, {8, 3, 3.5})},
                                   ObxFaceDeletion::kHeal)));
  EXPECT_TRUE(IsSolid(body, 240, 6));
  EXPECT_EQ(FaceAt(body, {5, 3, 4}), top);
}

TEST(DeleteFaces, TakesAwayAVoidOrALumpByOneOfItsFaces) {
  const ObxBODY body = Plus(Less(Block(), Box({1, 1, 1}, {2, 2, 2})), Box({20, 0, 0}, {22, 2, 2}));
  // One face of the void stands for the whole void. Filling it gives 240 + 8 with 6 + 6 faces, and
  // deleting the block by its top then leaves the small cube.
  ASSERT_TRUE(
      Ok(obx::delete_faces(body, {FaceAt(body, {1.5, 1.5, 2})}, ObxFaceDeletion::kWholeLumps)));
  EXPECT_TRUE(IsSolid(body, 248, 12));
  ASSERT_TRUE(Ok(obx::delete_faces(body, {FaceAt(body, {5, 3, 4})}, ObxFaceDeletion::kWholeLumps)));
  EXPECT_TRUE(IsSolid(body, 8, 6));
}

}  // namespace
