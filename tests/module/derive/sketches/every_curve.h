// Sketches with every kind of curve, and the claim that a derive has copied them truly.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "platform/model/geometry/conic3.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/sketches/spline2.h"
#include "tests/support/sketches.h"

// Tilted, and away from the origin.
inline const ZuGePlane kOddPlane({1, 2, 3}, ZuGeVector3d(1, 1, 0), ZuGeVector3d(0, 1, 2));

inline void DrawEveryCurve(const ZmoRef<QoxPlanarSketch>& sketch) {
  using namespace QoxSketchUtil;
  // PointAt gives the point already at a position or else makes one, so curves that name the same
  // position share a point, and a test can ask for it later by its coordinates.
  const auto at = [&](double x, double y) { return PointAt(sketch, {x, y}); };
  const auto line = AddLines(sketch, {{0, 0}, {4, 2}}).front();
  // A point on the line that is not one of its ends: (2, 1) is halfway.
  QoxUses::Connect(line, at(2, 1));
  const auto circle = AddCircle(sketch, {5, 5}, 1.5);
  AddArc(sketch, {3, 0}, {4, 0}, {3, 1});
  sketch->NewGeometry<QoxEllipticArc2>(at(-4, 1), ZuGeVector2d(2, 1), 1);
  sketch->NewGeometry<QoxEllipticArc2>(at(0, -5), ZuGeVector2d(0, 3), 1)
      ->MakeArc(at(0, -2), at(-1, -5));

  const auto spline =
      sketch->NewGeometry<QoxSpline2>(QoxCurve2::Points{at(0, 8), at(2, 9), at(5, 7), at(8, 9)});
  // The middle of this handle, (0, 8), is the first point of the spline.
  spline->SetHandles(sketch->NewGeometry<QoxHandle2>(at(-0.5, 7), at(0.5, 9)), {});
  // The end points are made far from the curve, which runs near the spline from (0, 8) to (8, 9),
  // while IsWellLinked wants those of a copy exactly at the ends of its curve.
  sketch->NewGeometry<QoxOffsetCurve2>(spline, 0.25, at(20, 20), at(21, 21));
  sketch->NewGeometry<QoxOffsetCurve2>(circle, -0.5);
  // Degree 2 with three control points takes 3 + 2 + 1 = 6 knots. The middle weight of 2 makes the
  // curve rational, so a copy that lost its weights would miss the sampled points.
  sketch->NewGeometry<QoxRefSpline>(
      nullptr, nullptr,
      ZuGeNurbCurve2d(2, {0, 0, 0, 1, 1, 1}, {{9, 0}, {10, 3}, {12, 1}}, {1, 2, 1}));
}

inline void DrawEveryCurve(const ZmoRef<QoxSketch3d>& sketch) {
  using namespace QoxSketchUtil;
  const auto at = [&](const ZuGePoint3d& point) { return PointAt(sketch, point); };
  AddLines(sketch, {{1, 0, 0}, {1, 2, 3}});
  const ZuGeCircArc3d arc({0, 0, 4}, {1, 1, 1}, {1, -1, 0}, 2, 0.5, 2);
  sketch->NewGeometry<QoxCircle3>(arc, at(arc.center()), at(arc.startPoint()), at(arc.endPoint()));
  sketch->NewGeometry<QoxEllipse3>(ZuGeEllipArc3d({5, 0, 0}, {0, 3, 0}, {1, 0, 1}), at({5, 0, 0}));

  const auto spline = sketch->NewGeometry<QoxSpline3>(
      QoxCurve3::Points{at({1, 2, 3}), at({2, 4, 3}), at({5, 4, 7})});
  spline->SetHandles({}, sketch->NewGeometry<QoxHandle3>(at({4, 4, 7}), at({6, 4, 7})));
  sketch->NewGeometry<QoxRefSpline3>(nullptr, nullptr, nullptr)
      ->SetCurve(ZuGeNurbCurve3d(2, {0, 0, 0, 1, 1, 1}, {{9, 0, 0}, {10, 3, 1}, {12, 1, 4}}));
}

// Every point that the curve lists is in its document, lies on it, and lists the curve in turn.
template <class Curve>
bool IsWellLinked(const ZmoRef<Curve>& curve) {
  // Null passes, so that IsTrueCopy can cast a copy to both curve types and have the one that fits
  // checked.
  if (!curve) return true;
  const auto shape = curve->AllocZuGeCurve3d();
  const auto position = [](const auto& point) {
    // The types must match exactly. For a ref to a line the deduced type would be the line's
    // class, which takes the other branch; callers therefore write IsWellLinked<QoxCurve2>(...).
    if constexpr (std::is_same_v<Curve, QoxCurve2>)
      return point->GetPosition3d();
    else
      return point->GetPoint();
  };
  if (curve->IsBounded() && (position(curve->GetStartPoint()) != shape->startPoint() ||
                             position(curve->GetEndPoint()) != shape->endPoint()))
    return false;
  // Counting to exactly one also catches a curve that is listed twice.
  if (curve->GetCenter() && std::ranges::count(curve->GetCenter()->GetCenterUses(), curve) != 1)
    return false;
  return std::ranges::all_of(curve->GetPointUses(), [&](const auto& point) {
    return point->GetFragment() == curve->GetFragment() && shape->isOn(position(point)) &&
           std::ranges::count(point->GetCurveUses(), curve) == 1;
  });
}

// Handles apart, each curve of the source has a copy that is the curve under `transform`.
inline testing::AssertionResult IsTrueCopy(
    const ZmoRef<QoxSketch>& source, const ZuGeMatrix3d& transform,
    const std::function<ZmoRef<QoxGeometry>(const ZmoRef<>&)>& copy_of) {
  for (const auto& geometry : source->GetGeometries()) {
    const auto original = geometry->AllocZuGeCurve3d();
    // Geometry that yields no curve is passed over; points are reached through the curves that use
    // them, in IsWellLinked.
    if (!original) continue;
    auto failure = testing::AssertionFailure()
                   << geometry->Dump_Name() << " " << geometry->GetNodeId();
    const auto copy = copy_of(geometry);
    if (ZmoIs<QoxHandle2>(geometry) || ZmoIs<QoxHandle3>(geometry)) {
      if (copy) return failure << " was copied";
      continue;
    }
    if (!copy) return failure << " has no copy";
    const auto shape = copy->AllocZuGeCurve3d();
    // The samples below show only that the source lies on the copy. The length rules out a copy
    // that runs further, such as a full circle in place of an arc.
    if (std::abs(shape->length() - original->length() * transform.scale()) > 1e-6)
      return failure << " has another length";
    // Both ends and three places between them. Direction is not compared, so a copy that runs the
    // other way passes.
    for (const double fraction : {0.0, 0.2, 0.55, 0.9, 1.0})
      if (!shape->isOn(transform * original->evalPoint(original->interval().at(fraction))))
        return failure << " is misplaced";
    if (!IsWellLinked(ZmoCast<QoxCurve2>(copy)) || !IsWellLinked(ZmoCast<QoxCurve3>(copy)))
      return failure << " has wrong points";
  }
  return testing::AssertionSuccess();
}
