/*
 * Sweeps flat wires into solids and sheets and checks the results against volumes and areas worked
 * out by hand. The helpers build a wire body, and the sweep turns that same body into the result,
 * so the tests inspect the handle they passed in. Some tests go on using a body after a refused
 * sweep, which works only if the refusal left the wire as it was.
 */
#include "platform/kernel/extrude.h"

#include <numbers>

#include "platform/geometry/arc.h"
#include "platform/geometry/line.h"
#include "platform/geometry/nurb_curve.h"
#include "platform/kernel/wire.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

ObxBODY Wire(const std::vector<const ZuGeCurve3d*>& curves) {
  ObxBODY body;
  EXPECT_TRUE(Ok(obx::build_wire(curves, body, {})));
  return body;
}

ObxBODY SquareWire(bool clockwise = false) {
  std::vector<ZuGePoint3d> corners = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}};
  if (clockwise) std::ranges::reverse(corners);
  return Polyline(corners);
}

TEST(Extrude, MakesASolidWhicheverWayTheWireAndTheSweepRun) {
  for (const bool clockwise : {false, true}) {
    for (const double height : {2.0, -2.0}) {
      const ObxBODY body = SquareWire(clockwise);
      EXPECT_EQ(obx::wire_plane_pr(body)->normal(), ZuGeVector3d(0, 0, clockwise ? -1 : 1));
      ASSERT_TRUE(Ok(obx::sweep_profile_vec(body, {0, 0, height}, 0)));
      EXPECT_TRUE(IsSolid(body, 32, 6));
    }
  }
}

TEST(Extrude, SweepsEveryKindOfCurve) {
  const ZuGeEllipArc3d ellipse({1, 1, 0}, {3, 0, 0}, {0, 2, 0});
  // About -z the angle runs clockwise seen from above, so pi to 2 * pi leads from (-1, 0, 0) over
  // (0, 1, 0) to (1, 0, 0), where the chord starts back.
  const ZuGeCircArc3d half({}, {0, 0, -1}, {1, 0, 0}, 1, pi, 2 * pi);
  // The curve peaks at y = 1, so with the chord it encloses two thirds of a 2 by 1 box, which is 4
  // / 3.
  const ZuGeNurbCurve3d parabola(2, {0, 0, 0, 1, 1, 1}, {{-1, 0, 0}, {0, 2, 0}, {1, 0, 0}});
  const ZuGeLineSeg3d chord({1, 0, 0}, {-1, 0, 0});
  const std::tuple<ObxBODY, double, size_t> cases[] = {{Wire({&ellipse}), 6 * pi, 3},
                                                       {Wire({&half, &chord}), pi / 2, 4},
                                                       {Wire({&chord, &parabola}), 4.0 / 3, 4}};
  for (const auto& [body, area, faces] : cases) {
    ASSERT_TRUE(Ok(obx::sweep_profile_vec(body, {0, 0, 5}, 0)));
    EXPECT_TRUE(IsSolid(body, 5 * area, faces));
  }
}

TEST(Extrude, TapersToAFrustumAndRefusesWallsThatCross) {
  const double half_slope = std::atan(0.5);
  for (const double height : {2.0, -2.0}) {
    const ObxBODY pyramid = SquareWire();
    // A positive angle widens the sweep whichever way it runs: 2 high at a slope of 0.5 moves each
    // wall out by 1, from 4 by 4 to 6 by 6.
    ASSERT_TRUE(Ok(obx::sweep_profile_vec(pyramid, {0, 0, height}, half_slope)));
    EXPECT_TRUE(IsSolid(pyramid, 2.0 / 3 * (16 + 24 + 36), 6));
  }
  const ZuGeCircArc3d circle({}, ZuGeVector3d::kZAxis, 2);
  const ObxBODY cone = Wire({&circle});
  ASSERT_TRUE(Ok(obx::sweep_profile_vec(cone, {0, 0, 2}, -half_slope)));
  EXPECT_TRUE(IsSolid(cone, 2 * pi / 3 * (4 + 2 + 1), 3));

  for (const ObxBODY& too_steep : {SquareWire(), Wire({&circle})}) {
    // At this slope a height of 9 would move the walls in by 4.5, past the middle, which is 2
    // away.
    EXPECT_FALSE(obx::sweep_profile_vec(too_steep, {0, 0, 9}, -half_slope).Succeeded());
    EXPECT_TRUE(obx::is_WireBody(too_steep));
  }
}

TEST(Extrude, MakesOnlyASheetOfAnOpenWire) {
  const ObxBODY open = Polyline({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}});
  EXPECT_EQ(obx::sweep_profile_vec(open, {0, 0, 2}, 0).Code(), obx::kProfileNotFlat);
  // This needs the refused call above to have left the wire intact. A length of 3 + 4 swept by 2
  // gives 14.
  ASSERT_TRUE(Ok(obx::sweep_profile_vec_to_single_sided_sheet(open, {0, 0, 2})));
  EXPECT_NEAR(Area(open), 14, 1e-9);
  EXPECT_EQ(obx::sweep_profile_vec(SquareWire(), {1, 0, 0}, 0).Code(), obx::kSweepInProfilePlane);
}

TEST(Wire, KnowsWhenItCrossesItselfAndRefusesAGap) {
  EXPECT_FALSE(obx::is_wire_self_intersecting(SquareWire()));
  EXPECT_TRUE(obx::is_wire_self_intersecting(
      Polyline({{0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 0}})));
  const ZuGeLineSeg3d first({0, 0, 0}, {1, 0, 0}), apart({1, 0.1, 0}, {2, 0, 0});
  ObxBODY body;
  EXPECT_FALSE(obx::build_wire({&first, &apart}, body, {}).Succeeded());
}

}  // namespace
