/*
 * Does the arithmetic shared by lines and segments, on a point and a span. Both intersections
 * solve for unbounded lines first and then ask isOn, which reaches paramOf and its clamp to
 * interval(), so the bounds of a segment are applied in one place.
 */
#include "platform/geometry/line.h"

#include <algorithm>

#include "platform/geometry/nurb_curve.h"
#include "platform/geometry/plane.h"

template <class Space>
auto ZuGeLinearEnt<Space>::intersectWith(const ZuGeLinearEnt& other, const ZuGeTol& tol) const
    -> std::optional<Point> {
  const Vector along = other.direction();
  const Vector across = span_ - along * span_.dotProduct(along);
  // The ratio of the two lengths is the sine of the angle between the lines, so the test does not
  // depend on the segment's length. A zero span ends here too.
  if (across.length() <= tol.equalVector() * span_.length()) return std::nullopt;
  // Solves for the parameter at which no offset from the other line remains along `across`. With
  // origin (0, 0), span (2, 2) and a vertical line through (1, 0), across is (2, 0), the parameter
  // 2 / 4 and the point (1, 1). In space this is the point nearest to the other line, and isOn
  // rejects it when the lines pass without meeting.
  const Point point = evalPoint((other.origin_ - origin_).dotProduct(across) / across.lengthSqrd());
  if (!this->isOn(point, tol) || !other.isOn(point, tol)) return std::nullopt;
  return point;
}

template <class Space>
void ZuGeLinearEnt<Space>::transformBy(const typename Space::Matrix& matrix) {
  origin_.transformBy(matrix);
  span_.transformBy(matrix);
}

template <class Space>
void ZuGeLinearEnt<Space>::reverseParam() {
  // The origin must move before the span is negated. Parameter t becomes 1 - t, also on an
  // unbounded line.
  origin_ += span_;
  span_.negate();
}

template <class Space>
ZuGeNurbCurve<Space> ZuGeLinearEnt<Space>::toNurb() const {
  // With these knots the spline has the same parameters as the segment.
  return ZuGeNurbCurve<Space>(1, {0, 0, 1, 1}, {origin_, origin_ + span_});
}

template <class Space>
double ZuGeLinearEnt<Space>::paramOf(const Point& point) const {
  // Avoids 0 / 0; with no span, any finite parameter gives the same point.
  if (span_.lengthSqrd() == 0) return 0;
  const ZuGeInterval range = this->interval();
  return std::clamp((point - origin_).dotProduct(span_) / span_.lengthSqrd(), range.lower,
                    range.upper);
}

template class ZuGeLinearEnt<ZuGe::Space2d>;
template class ZuGeLinearEnt<ZuGe::Space3d>;

std::optional<ZuGePoint3d> ZuGe::Intersect(const ZuGePlane& plane, const ZuGeLinearEnt3d& line,
                                           const ZuGeTol& tol) {
  const double climb = line.direction().dotProduct(plane.normal());
  if (std::abs(climb) <= tol.equalVector()) return std::nullopt;
  // Distance over climb is the travel to the plane: at height 3 with a climb of -0.5 it is -6, so
  // the point lies 6 further along the direction.
  const ZuGePoint3d point =
      line.pointOnLine() - line.direction() * (plane.signedDistanceTo(line.pointOnLine()) / climb);
  if (!line.isOn(point, tol)) return std::nullopt;
  return point;
}
