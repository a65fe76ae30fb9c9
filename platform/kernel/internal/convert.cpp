/*
 * Turns a curve of the geometry library into an Open CASCADE curve with the parameter range it
 * covers. Segments become lines and elliptical arcs become circles or ellipses; everything else
 * goes through its NURBS form.
 */
#include "platform/kernel/internal/convert.h"

#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Ellipse.hxx>
#include <Geom_Line.hxx>
#include <algorithm>

#include "platform/geometry/arc.h"
#include "platform/geometry/nurb_curve.h"

namespace obx::internal {
namespace {

template <class T>
NCollection_Array1<T> ArrayOf(const std::vector<T>& values) {
  NCollection_Array1<T> array(1, static_cast<int>(values.size()));
  std::ranges::copy(values, &array.ChangeFirst());
  return array;
}

Handle(Geom_Curve) SplineOf(const ZuGeNurbCurve3d& nurb) {
  std::vector<gp_Pnt> poles;
  for (const ZuGePoint3d& pole : nurb.controlPoints()) poles.push_back(PointOf(pole));
  std::vector<double> weights = nurb.weights(), knots;
  // Curves without weights get 1 for each pole, which makes them non-rational.
  weights.resize(poles.size(), 1);
  std::vector<int> repeats;
  // Open CASCADE wants distinct knots with their multiplicities: 0, 0, 0, 1, 1, 1 becomes knots 0,
  // 1 and repeats 3, 3. Only exactly equal neighbours are joined.
  for (const double knot : nurb.knots()) {
    if (knots.empty() || knot != knots.back()) {
      knots.push_back(knot);
      repeats.push_back(0);
    }
    ++repeats.back();
  }
  return new Geom_BSplineCurve(ArrayOf(poles), ArrayOf(weights), ArrayOf(knots), ArrayOf(repeats),
                               nurb.degree());
}

Handle(Geom_Curve) ConicOf(const ZuGeEllipArc3d& arc) {
  // With the major axis as X and this normal, angles run from major to minor axis, so the arc's
  // interval holds unchanged.
  const gp_Ax2 axes(PointOf(arc.center()),
                    DirectionOf(arc.majorAxis().crossProduct(arc.minorAxis())),
                    DirectionOf(arc.majorAxis()));
  if (arc.isCircular()) return new Geom_Circle(axes, arc.majorRadius());
  return new Geom_Ellipse(axes, arc.majorRadius(), arc.minorRadius());
}

}  // namespace

BoundedCurve CurveOf(const ZuGeCurve3d& curve) {
  // A Geom_Line has a unit direction, so its parameter is the distance from the start.
  if (curve.type() == ZuGe::EntityId::kLineSeg)
    return {new Geom_Line(PointOf(curve.startPoint()), DirectionOf(curve.evalDerivative(0))),
            {0, curve.length()}};
  if (const auto* arc = dynamic_cast<const ZuGeEllipArc3d*>(&curve))
    return {ConicOf(*arc), arc->interval()};
  const ZuGeNurbCurve3d nurb = curve.toNurb();
  return {SplineOf(nurb), nurb.interval()};
}

}  // namespace obx::internal
