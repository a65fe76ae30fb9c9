/*
 * Moves faces of solids and sheets by a distance or to a radius and checks that the neighbours
 * follow. The solids are changed in place, so volume, face count and face handles are compared on
 * the same body before and after. A bar with one rounded edge serves both the rebuilding of a
 * round and the interrupts, through a helper that sets up, prepares and computes the move. The
 * last test follows faces through a cut by numbers put on them, which must be gone once the
 * tracking ends.
 */
#include "platform/kernel/move_faces.h"

#include <numbers>

#include "platform/kernel/boolean.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/face_tracking.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/operation_count.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/thicken.h"
#include "platform/kernel/topology.h"
#include "tests/support/interrupt_after.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

TEST(MoveFaces, GrowsTheNeighboursOfAMovedFaceAndKeepsEveryHandle) {
  struct Case {
    const char* what;
    ObxBODY body;
    ZuGePoint3d face;
    double distance, volume;
  };
  const Case cases[] = {
      {"top up", Box({0, 0, 0}, {10, 6, 4}), {5, 3, 4}, 1, 300},
      {"top down", Box({0, 0, 0}, {10, 6, 4}), {5, 3, 4}, -1, 180},
      {"side out", Cylinder({0, 0, 0}, 2, 5), {0, 0, 2.5}, 1, 45 * pi},
  };
  for (const auto& [what, body, middle, distance, volume] : cases) {
    SCOPED_TRACE(what);
    // Taken before the move, so that the comparison at the end shows that no face was replaced or
    // reordered.
    const std::vector<ObxFACE> before = obx::get_all_faces(body);
    const ObxFACE face = FaceAt(body, middle);
    // A positive distance moves a face outwards: the top goes from 4 to 5 for 10 * 6 * 5 = 300,
    // and the cylinder from radius 2 to 3 for 9 * 5 * pi.
    const ObxTweakFace tweak{.faces = {face}, .distance = distance};
    ASSERT_TRUE(Ok(tweak.compute()));
    EXPECT_TRUE(IsSolid(body, volume, before.size()));
    EXPECT_EQ(obx::get_all_faces(body), before);
  }
}

TEST(MoveFaces, RefusesToMoveACylinderPastItsAxis) {
  const ObxBODY rod = Cylinder({}, 2, 5);
  // The face is found by its middle, which for a cylinder lies on the axis. Moving it in by 2.5
  // would leave a radius of -0.5.
  const ObxTweakFace tweak{.faces = {FaceAt(rod, {0, 0, 2.5})}, .distance = -2.5};
  EXPECT_EQ(tweak.compute().Code(), obx::kCannotMoveFaces);
  EXPECT_TRUE(IsSolid(rod, 20 * pi, 3));
}

TEST(MoveFaces, GivesACylinderTheRadiusAskedFor) {
  const ObxBODY rod = Cylinder({}, 2, 5);
  ObxReblendFace reblend;
  reblend.set_faces({FaceAt(rod, {0, 0, 2.5})});
  // Here the value is the radius to reach, 3, and not a distance to add to the present 2. Faces
  // and value are set before prepare, and compute follows it.
  reblend.set_value(3, ObxReblendFace::Value::kRadius);
  ASSERT_TRUE(Ok(reblend.prepare()));
  ASSERT_TRUE(Ok(reblend.compute()));
  EXPECT_TRUE(IsSolid(rod, 45 * pi, 3));
}

TEST(MoveFaces, RefusesFacesOfTwoBodiesAndLeavesBothAlone) {
  const ObxBODY one = Box({0, 0, 0}, {1, 1, 1}), other = Box({3, 0, 0}, {4, 1, 1});
  const ObxTweakFace tweak{.faces = {FaceAt(one, {0.5, 0.5, 1}), FaceAt(other, {3.5, 0.5, 1})},
                           .distance = 1};
  EXPECT_EQ(tweak.compute().Code(), obx::kCannotMoveFaces);
  EXPECT_TRUE(IsSolid(one, 1, 6));
  EXPECT_TRUE(IsSolid(other, 1, 6));
}

// A bar rounded along its top front edge.
ObxBODY RoundedBar() {
  const ObxBODY body = Box({0, 0, 0}, {10, 6, 4});
  // Cuts a 1 by 1 strip from the edge, with the tool reaching 1 past both ends. The cylinder then
  // fills a quarter circle of it, its other three quarters lying inside the bar.
  EXPECT_TRUE(Ok(obx::subtract(Box({-1, -1, 3}, {11, 1, 5}), body)));
  ObxBODY round_bar;
  EXPECT_TRUE(Ok(obx::make_cylinder({0, 1, 3}, {10, 0, 0}, 1, round_bar, {})));
  EXPECT_TRUE(Ok(obx::unite(round_bar, body)));
  return body;
}

// The strip has a section of 1 and the quarter circle puts back pi / 4 of it, along a length of
// 10.
constexpr double kRoundedBar = 240 - (1 - pi / 4) * 10;

WyxResult RaiseTheTop(const ObxBODY& body) {
  ObxReblendFace reblend;
  // The round takes the first 1 of the width, so the top runs from y = 1 to 6 and its middle is at
  // 3.5.
  reblend.set_faces({FaceAt(body, {5, 3.5, 4})});
  reblend.set_value(1, ObxReblendFace::Value::kDistance);
  if (const WyxResult prepared = reblend.prepare(); !prepared.Succeeded()) return prepared;
  return reblend.compute();
}

TEST(MoveFaces, RebuildsTheRoundThatTouchesAMovedFace) {
  // Raising the top keeps the round and its radius.
  const ObxBODY body = RoundedBar();
  ASSERT_TRUE(IsSolid(body, kRoundedBar, 7));
  ASSERT_TRUE(Ok(RaiseTheTop(body)));
  // Raising the top by 1 adds 10 * 6 * 1. The corner missing at the round keeps its size, because
  // the radius stays 1.
  EXPECT_TRUE(IsSolid(body, kRoundedBar + 60, 7));
  const std::vector<ObxFACE> faces = obx::get_all_faces(body);
  const auto round = std::ranges::find_if(faces, obx::is_CylindricalFace);
  ASSERT_NE(round, faces.end());
  EXPECT_NEAR(obx::get_cylinder_radius(*round), 1, 1e-9);
  EXPECT_NEAR(obx::get_entity_box(*round).max.z, 5, 1e-9);
}

// The rounding of one edge looks for an interrupt only as it ends.
TEST(MoveFaces, StopsMovingOrRoundingAtAnInterruptAndLeavesTheBodyAsItWas) {
  const struct {
    ObxLongStep step;
    uint64_t stopped_midway;
  } cases[] = {{ObxLongStep::kOffsettingFaces, 1}, {ObxLongStep::kRoundingEdges, 0}};
  for (const auto& [step, stopped_midway] : cases) {
    SCOPED_TRACE(static_cast<int>(step));
    const ObxBODY body = RoundedBar();
    const uint64_t stopped = obx::stopped_operation_count();
    // Limits the interrupt to one kind of step, since raising the top goes through both offsetting
    // and rounding.
    const InterruptAfter watch(1, step);
    EXPECT_EQ(RaiseTheTop(body).Code(), obx::kInterrupted);
    EXPECT_EQ(obx::stopped_operation_count() - stopped, stopped_midway);
    EXPECT_EQ(watch.LastStep(), step);
    EXPECT_TRUE(IsSolid(body, kRoundedBar, 7));
  }
}

TEST(OffsetSheet, MovesEachFaceAlongItsNormal) {
  const ObxBODY body = Box({0, 0, 0}, {10, 6, 4});
  ObxBODY sheet;
  ASSERT_TRUE(Ok(obx::make_sheet_from_face(FaceAt(body, {5, 3, 4}), sheet, {})));
  ASSERT_TRUE(Ok(obx::offset_sheet(sheet, 1)));
  EXPECT_NEAR(Area(sheet), 60, 1e-6);
  EXPECT_NEAR(Middle(sheet).z, 5, 1e-9);
  ObxBODY tube;
  ASSERT_TRUE(Ok(obx::make_sheet_from_face(FaceAt(Cylinder({}, 2, 5), {0, 0, 2.5}), tube, {})));
  // The cylinder's face points away from the axis, so a negative distance shrinks the radius from
  // 2 to 1.5.
  ASSERT_TRUE(Ok(obx::offset_sheet(tube, -0.5)));
  EXPECT_NEAR(Area(tube), 2 * pi * 1.5 * 5, 1e-6);
}

}  // namespace

namespace {

TEST(FaceTracking, FindsEveryPieceOfADividedFaceAndLeavesNoNumberBehind) {
  const ObxBODY body = solids::Box({0, 0, 0}, {10, 6, 4});
  const ObxFACE top = solids::FaceAt(body, {5, 3, 4}), side = solids::FaceAt(body, {10, 3, 2});
  {
    // The inner block ends the tracking before the body is searched for leftover marks.
    ObxFaceTracking tracking;
    const uint32_t first = tracking.Mark(top), second = tracking.Mark(side);
    // A slot across the top divides it in two, and leaves the side whole.
    ASSERT_TRUE(solids::Ok(obx::subtract(solids::Box({4, -1, 3}, {6, 7, 5}), body)));
    // Both pieces answer to the number given to the undivided top. The slot takes 2 of its 10 of
    // length, leaving two pieces of 4 by 6.
    const std::vector<ObxFACE> pieces = tracking.FacesOf(body, {first});
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_NEAR(obx::get_area(pieces[0]) + obx::get_area(pieces[1]), 48, 1e-6);
    EXPECT_EQ(tracking.FacesOf(body, {second}), std::vector{side});
  }
  for (const ObxFACE& face : obx::get_all_faces(body))
    EXPECT_FALSE(obx::has_mark(face, "FaceTracking"));
}

}  // namespace
