/*
 * Checks matrices, planes, boxes and curves against values that can be worked out by hand, or
 * against a second way of reaching the same result. One distorting matrix and one interpolated
 * spline serve several tests, so that curves are also tried where neither angles nor lengths
 * survive. Points are compared with ==, while lengths and areas get an explicit tolerance.
 */
#include <gtest/gtest.h>

#include <numbers>

#include "platform/geometry/arc.h"
#include "platform/geometry/curve_util.h"
#include "platform/geometry/line.h"
#include "platform/geometry/plane.h"

namespace {

using std::numbers::pi;

// The axes have different lengths, and the first two are not perpendicular: their dot product is
// 0.6 - 0.5 = 0.1. The tests rely on this, as a matrix that kept angles would leave a circle a
// circle.
const ZuGeMatrix3d kSkew =
    ZuGeMatrix3d::coordSystem({1, -2, 3}, {2, 0.5, 0}, {0.3, -1, 0.2}, {0, 1, 3});

ZuGeNurbCurve2d Wave() {
  // The result is dereferenced unchecked, which holds for these distinct points; for coinciding
  // ones interpolating returns nothing, as the spline test shows.
  return *ZuGeNurbCurve2d::interpolating(
      std::vector<ZuGePoint2d>{{0, 0}, {1, 1}, {3, -1}, {4, 0.5}, {7, 0}});
}

TEST(Matrix, ComposesRightToLeftAndInverts) {
  // The right-hand factor acts first: (0, 0, 5) moves to (2, 0, 5), and a quarter turn about the
  // axis through (1, 0, 0) takes it to (1, 1, 5). In the other order the result would differ.
  const auto move_then_turn = ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kZAxis, {1, 0, 0}) *
                              ZuGeMatrix3d::translation({2, 0, 0});
  EXPECT_EQ(move_then_turn * ZuGePoint3d(0, 0, 5), ZuGePoint3d(1, 1, 5));
  EXPECT_TRUE((kSkew.inverse() * kSkew).isEqualTo(ZuGeMatrix3d::kIdentity));

  const auto flat = ZuGeMatrix2d::rotation(0.7, {1, 2}) * ZuGeMatrix2d::scaling(3, {4, 0});
  EXPECT_TRUE((flat * flat.inverse()).isEqualTo(ZuGeMatrix2d::kIdentity));
  EXPECT_NEAR(flat.scale(), 3, 1e-12);
}

TEST(Matrix, TellsRigidFromConformalFromDistorting) {
  // The mirror plane is x = 1, so x = 4 goes to 2 - 4 = -2. A mirror keeps all lengths but does
  // not count as rigid, because it swaps left and right; it still counts as conformal, even when
  // scaled.
  const auto mirror = ZuGeMatrix3d::mirroring({{1, 0, 0}, ZuGeVector3d::kXAxis});
  EXPECT_EQ(mirror * ZuGePoint3d(4, 2, 3), ZuGePoint3d(-2, 2, 3));
  EXPECT_TRUE(ZuGeMatrix3d::rotation(1, {1, 2, 3}).isRigid());
  EXPECT_FALSE(mirror.isRigid());
  EXPECT_TRUE((mirror * ZuGeMatrix3d::scaling(2)).isConformal());
  EXPECT_FALSE(kSkew.isConformal());
  EXPECT_TRUE(ZuGeMatrix3d::projection({}, {0, 1, 1}).isSingular());
}

TEST(Plane, KeepsItsNormalAndMapsPointsBothWays) {
  for (const ZuGeVector3d normal : {ZuGeVector3d(0, 0, -2), {1, 0, 0}, {0, 3, 0}, {1, 1, 1}}) {
    const ZuGePlane plane({1, 2, 3}, normal);
    EXPECT_EQ(plane.normal(), normal.normal());
    // The point lies 7 along the unit normal above (4, -5) in the plane's own coordinates.
    // Converting it back drops the height, and the signed distance recovers it.
    const ZuGePoint3d above = plane.evalPoint({4, -5}) + plane.normal() * 7;
    EXPECT_EQ(above.convert2d(plane), ZuGePoint2d(4, -5));
    EXPECT_NEAR(plane.signedDistanceTo(above), 7, 1e-12);
  }
}

TEST(Box, HoldsItsTransformedCornersAndStaysEmptyWhenEmpty) {
  const auto turn = ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kZAxis);
  // A quarter turn takes (x, y) to (-y, x), so the 10 by 6 base becomes 6 by 10 and lies on the
  // negative x side.
  EXPECT_EQ(BBox({0, 0, 0}, {10, 6, 4}).TransformBy(turn), BBox({-6, 0, 0}, {0, 10, 4}));
  BBox empty;
  // Growing an empty box must not turn it into a box around the origin.
  empty.Grow({1, 1, 1});
  EXPECT_TRUE(empty.TransformBy(turn).IsEmpty());
}

TEST(Curve, KeepsItsShapeWhenTransformedReversedOrMadeASpline) {
  const ZuGeLineSeg2d line({1, 2}, {4, -2});
  const ZuGeCircArc2d arc({1, 1}, 2, 5, 2);
  const ZuGeEllipArc2d ellipse({0, 1}, {1, 1}, {-3, 3}, 0.5, 4);
  const ZuGeNurbCurve2d wave = Wave();
  for (const ZuGeCurve2d* flat : std::vector<const ZuGeCurve2d*>{&line, &arc, &ellipse, &wave}) {
    auto curve = ZuGe::ToSpace(*flat, {});
    curve->transformBy(kSkew);
    curve->reverseParam();
    const ZuGeNurbCurve3d nurb = curve->toNurb();
    ASSERT_TRUE(nurb.isValid());
    EXPECT_NEAR(nurb.length(), curve->length(), 1e-6);
    for (const double fraction : {0.0, 0.3, 0.9, 1.0}) {
      const ZuGePoint2d point = flat->evalPoint(flat->interval().at(fraction));
      const ZuGePoint3d expected = kSkew * ZuGePoint3d(point.x, point.y, 0);
      // After reverseParam the point at a fraction f of the flat curve is found at 1 - f, so 0.3
      // is looked up at 0.7.
      EXPECT_EQ(curve->evalPoint(curve->interval().at(1 - fraction)), expected);
      EXPECT_TRUE(nurb.isOn(expected));
    }
  }
}

TEST(Curve, MeasuresLengthAndArea) {
  // The end angle is smaller than the start angle, so the arc runs on through a full turn: from
  // 1.5 pi to 2 pi, a quarter of a unit circle.
  EXPECT_NEAR(ZuGeCircArc2d({3, 0}, 1, 1.5 * pi, 0).length(), pi / 2, 1e-12);
  // The longer axis is given second, yet majorRadius must report it. The axes turn
  // counter-clockwise from first to second, which makes the swept area positive: pi * 1 * 2.
  const ZuGeEllipArc2d ellipse({5, 5}, {0, 1}, {-2, 0});
  EXPECT_NEAR(ellipse.majorRadius(), 2, 1e-12);
  EXPECT_NEAR(ellipse.length(), 9.688448220547676, 1e-9);
  EXPECT_NEAR(ZuGe::SweptArea(ellipse), 2 * pi, 1e-9);
  EXPECT_NEAR(ZuGe::SweptArea(ellipse.toNurb()), 2 * pi, 1e-9);
}

TEST(Spline, PassesThroughItsPointsAndCanBeOffset) {
  const ZuGeNurbCurve2d wave = Wave();
  for (const ZuGePoint2d point : {ZuGePoint2d(0, 0), {1, 1}, {3, -1}, {4, 0.5}, {7, 0}})
    EXPECT_TRUE(wave.isOn(point));
  EXPECT_FALSE(ZuGeNurbCurve2d::interpolating(std::vector<ZuGePoint2d>{{1, 1}, {1, 1}}));
  // Two control points are too few for degree 2, which needs at least three.
  EXPECT_FALSE(ZuGeNurbCurve2d(2, {0, 0, 1, 1}, {{0, 0}, {1, 0}}).isValid());
  // A positive offset of this counter-clockwise arc goes inwards: the radius shrinks from 3 to 2,
  // and half a circle of radius 2 is 2 pi long.
  EXPECT_NEAR(ZuGe::Offset(ZuGeCircArc2d({}, 3, 0, pi), 1)->length(), 2 * pi, 1e-5);
}

TEST(Curve, FindsCrossingsOnlyWithinBounds) {
  const ZuGeLineSeg2d diagonal({0, 0}, {2, 2});
  // The line is unbounded and is met at x = 1, well before its base point at x = 9. The segment in
  // the next check starts at x = 2 and misses the same crossing.
  EXPECT_EQ(diagonal.intersectWith(ZuGeLine2d({9, 1}, {1, 0})), ZuGePoint2d(1, 1));
  EXPECT_FALSE(diagonal.intersectWith(ZuGeLineSeg2d({2, 1}, {9, 1})));
  EXPECT_FALSE(diagonal.intersectWith(ZuGeLine2d({0, 1}, {1, 1})));

  const ZuGeCircArc2d circle({}, 5);
  EXPECT_EQ(ZuGeLineSeg2d({-100, 3}, {100, 3}).intersections(circle).size(), 2u);
  // At height 3 the circle of radius 5 is met at x = -4 and x = 4. This segment starts at x = 0
  // and keeps only the second.
  EXPECT_EQ(circle.intersections(ZuGeLineSeg2d({0, 3}, {100, 3})), std::vector{ZuGePoint2d(4, 3)});
  const auto [on_circle, on_line] = circle.getClosestPointTo(ZuGeLineSeg2d({-9, 7}, {8, 7}));
  EXPECT_EQ(on_circle, ZuGePoint2d(0, 5));
  EXPECT_EQ(on_line, ZuGePoint2d(0, 7));
}

}  // namespace
