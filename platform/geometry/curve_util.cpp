/*
 * Derives new curves and plane or space measures through the interface of ZuGeCurve. ToSpace
 * branches on the kind of curve so that lines and arcs stay lines and arcs, while Project needs
 * just a copy and a matrix. Offset, SweptArea and SampledBox walk sampleParams(), so their
 * accuracy rests on its spacing, and of an unbounded line they see the parameters 0 to 1.
 */
#include "platform/geometry/curve_util.h"

#include "platform/geometry/arc.h"
#include "platform/geometry/line.h"
#include "platform/geometry/quadrature.h"

namespace ZuGe {

std::unique_ptr<ZuGeCurve3d> ToSpace(const ZuGeCurve2d& curve, const ZuGeMatrix3d& placement) {
  const auto point = [&](const ZuGePoint2d& p) { return placement * ZuGePoint3d(p.x, p.y, 0); };
  // Multiplying a vector leaves out the placement's translation, so directions and radii must go
  // through this and positions through `point`.
  const auto vector = [&](const ZuGeVector2d& v) { return placement * ZuGeVector3d(v.x, v.y, 0); };
  if (curve.type() == EntityId::kLineSeg)
    return std::make_unique<ZuGeLineSeg3d>(point(curve.startPoint()), point(curve.endPoint()));
  if (curve.type() == EntityId::kLine)
    return std::make_unique<ZuGeLine3d>(point(curve.evalPoint(0)), vector(curve.evalDerivative(0)));
  if (const auto* arc = dynamic_cast<const ZuGeEllipArc2d*>(&curve)) {
    // The radii are multiplied into the axes before the mapping, so that a scale in the placement
    // reaches them.
    return std::make_unique<ZuGeEllipArc3d>(
        point(arc->center()), vector(arc->majorAxis() * arc->majorRadius()),
        vector(arc->minorAxis() * arc->minorRadius()), arc->startAng(), arc->endAng());
  }
  const ZuGeNurbCurve2d nurb = curve.toNurb();
  std::vector<ZuGePoint3d> poles;
  // An affine map of the poles maps the whole curve; degree, knots and weights carry over
  // unchanged.
  for (const ZuGePoint2d& pole : nurb.controlPoints()) poles.push_back(point(pole));
  return std::make_unique<ZuGeNurbCurve3d>(nurb.degree(), nurb.knots(), std::move(poles),
                                           nurb.weights());
}

std::unique_ptr<ZuGeCurve3d> Project(const ZuGeCurve3d& curve, const ZuGePlane& plane,
                                     const ZuGeVector3d& direction) {
  auto shadow = curve.copy();
  // A segment parallel to the direction shrinks to zero length but stays a segment.
  shadow->transformBy(ZuGeMatrix3d::projection(plane, direction));
  return shadow;
}

std::optional<ZuGeNurbCurve2d> Offset(const ZuGeCurve2d& curve, double distance) {
  std::vector<ZuGePoint2d> points;
  for (const double param : curve.sampleParams())
    points.push_back(curve.evalPoint(param) +
                     curve.evalDerivative(param).normal().perpVector() * distance);
  const ZuGeInterval range = curve.interval();
  // An offset curve runs parallel to its source, so the source's end tangents serve here. Just
  // their directions count, as interpolating rescales them. The result is empty when fewer than
  // two distinct points remain.
  return ZuGeNurbCurve2d::interpolating(points, curve.evalDerivative(range.lower),
                                        curve.evalDerivative(range.upper));
}

double SweptArea(const ZuGeCurve2d& curve) {
  // Half this cross product is the rate at which area is swept. On the segment from (1, 0) to (1,
  // 1) it is 1 / 2 throughout, which gives the triangle's area of 0.5.
  return Integrate(curve.sampleParams(), [&](double param) {
    return curve.evalPoint(param).asVector().crossProduct(curve.evalDerivative(param)) / 2;
  });
}

BBox SampledBox(const ZuGeCurve3d& curve) {
  BBox box;
  for (const double param : curve.sampleParams()) box.Extend(curve.evalPoint(param));
  return box;
}

}  // namespace ZuGe
