/*
 * Evaluates, edits and converts elliptical arcs held as a centre, two axis vectors and an angle
 * range. The constructor that takes two directions, and every transform, end in FindTrueAxes,
 * which makes the axes perpendicular with the longer first; the radii, isCircular and angleOf rely
 * on that. Angles are parameters of the cosine and sine form, not directions seen from the centre,
 * unless the arc is circular.
 */
#include "platform/geometry/arc.h"

#include <algorithm>

#include "platform/geometry/nurb_curve.h"

namespace {

constexpr double kAngleTolerance = ZuGeContext::gTol.equalVector();

// The tolerance keeps rounding from adding a span: a whole turn that comes out a hair above 4
// quarters still gives 4. An arc has at least one span.
int SpanCount(const ZuGeInterval& angles, double largest_span) {
  return std::max(1, static_cast<int>(std::ceil(angles.length() / largest_span - kAngleTolerance)));
}

}  // namespace

template <class Space>
ZuGeEllipArc<Space>::ZuGeEllipArc(const Point& center, const Vector& at_zero,
                                  const Vector& at_quarter, double start_angle, double end_angle)
    : center_(center), major_(at_zero), minor_(at_quarter) {
  // The angles refer to the axes as given, so they must be set before FindTrueAxes shifts them.
  setAngles(start_angle, end_angle);
  FindTrueAxes();
}

template <class Space>
void ZuGeEllipArc<Space>::FindTrueAxes() {
  const double skew = 2 * major_.dotProduct(minor_);
  const double excess = major_.lengthSqrd() - minor_.lengthSqrd();
  // Near a circle the direction of the longest axis is mere rounding noise, so such axes stay as
  // they are.
  const double noise = kAngleTolerance * major_.lengthSqrd();
  if (std::abs(skew) <= noise && excess >= -noise) return;
  // The squared distance from the centre varies as excess * cos(2t) + skew * sin(2t), which peaks
  // at this t. Axes (1, 0) and (0, 2) give skew 0 and excess -3, so the shift is pi / 2 and the
  // new axes are (0, 2) and (-1, 0).
  const double shift = std::atan2(skew, excess) / 2;
  // Both evaluations read both old axes, so the new major axis waits in a local until the minor
  // one is done.
  const Vector major = evalPoint(shift) - center_;
  minor_ = evalDerivative(shift);
  major_ = major;
  angles_ = {angles_.lower - shift, angles_.upper - shift};
}

template <class Space>
bool ZuGeEllipArc<Space>::isCircular(const ZuGeTol& tol) const {
  return majorRadius() - minorRadius() <= tol.equalVector() * majorRadius();
}

template <class Space>
double ZuGeEllipArc<Space>::angleOf(const Point& point) const {
  const Vector ray = point - center_;
  // Each product is scaled by the other axis's squared length, which spares a division. With axes
  // (2, 0) and (0, 1), the ray (2, 1) gives atan2(4, 4), or pi / 4.
  return std::atan2(ray.dotProduct(minor_) * major_.lengthSqrd(),
                    ray.dotProduct(major_) * minor_.lengthSqrd());
}

template <class Space>
void ZuGeEllipArc<Space>::setAngles(double start_angle, double end_angle) {
  // fmod keeps the sign, so a negative sweep gains a turn: from 3 pi / 2 to pi / 2 gives -pi, then
  // pi, and the arc ends at 5 pi / 2.
  double sweep = std::fmod(end_angle - start_angle, ZuGe::kTwoPi);
  if (sweep < 0) sweep += ZuGe::kTwoPi;
  angles_ = {start_angle, start_angle + (sweep <= kAngleTolerance ? ZuGe::kTwoPi : sweep)};
}

template <class Space>
ZuGe::EntityId ZuGeEllipArc<Space>::type() const {
  return isCircular() ? ZuGe::EntityId::kCircArc : ZuGe::EntityId::kEllipArc;
}

template <class Space>
auto ZuGeEllipArc<Space>::evalPoint(double param) const -> Point {
  return center_ + major_ * std::cos(param) + minor_ * std::sin(param);
}

template <class Space>
auto ZuGeEllipArc<Space>::evalDerivative(double param) const -> Vector {
  return minor_ * std::cos(param) - major_ * std::sin(param);
}

template <class Space>
void ZuGeEllipArc<Space>::transformBy(const typename Space::Matrix& matrix) {
  center_.transformBy(matrix);
  major_.transformBy(matrix);
  minor_.transformBy(matrix);
  // An uneven scale can leave the axes skewed or the second one longer.
  FindTrueAxes();
}

template <class Space>
void ZuGeEllipArc<Space>::reverseParam() {
  // With the minor axis negated, the old point at t lies at -t, so the range 0 to 1 becomes -1 to
  // 0.
  minor_.negate();
  angles_ = {-angles_.upper, -angles_.lower};
}

template <class Space>
ZuGeNurbCurve<Space> ZuGeEllipArc<Space>::toNurb() const {
  // One rational quadratic for each quarter turn or less.
  const int count = SpanCount(angles_, ZuGe::kTwoPi / 4);
  // This is the cosine of half a span; for a quarter turn it is about 0.707.
  const double corner_weight = std::cos(angles_.length() / count / 2);
  std::vector<double> knots(3, angles_.lower), weights = {1};
  std::vector<Point> poles = {this->startPoint()};
  for (int i = 1; i <= count; ++i) {
    const double end = angles_.at(1.0 * i / count);
    // The middle pole lies where the end tangents of the span meet, which is the span's midpoint
    // pushed out from the centre by 1 / corner_weight.
    poles.push_back(center_ + (evalPoint(angles_.at((i - 0.5) / count)) - center_) / corner_weight);
    poles.push_back(evalPoint(end));
    weights.insert(weights.end(), {corner_weight, 1});
    // Triple knots at the ends clamp the curve to its end poles, and inner joints take two. A
    // whole ellipse has 4 spans, 9 poles and 12 knots.
    knots.insert(knots.end(), i == count ? 3 : 2, end);
  }
  return ZuGeNurbCurve<Space>(2, std::move(knots), std::move(poles), std::move(weights));
}

template <class Space>
std::vector<double> ZuGeEllipArc<Space>::sampleParams() const {
  const int count = SpanCount(angles_, ZuGe::kTwoPi / 64);
  std::vector<double> params;
  for (int i = 0; i <= count; ++i) params.push_back(angles_.at(1.0 * i / count));
  return params;
}

// The member bodies are visible only here, so another space needs its own line.
template class ZuGeEllipArc<ZuGe::Space2d>;
template class ZuGeEllipArc<ZuGe::Space3d>;

ZuGeCircArc2d::ZuGeCircArc2d(const ZuGePoint2d& center, double radius, double start_angle,
                             double end_angle)
    : ZuGeEllipArc2d(center, {radius, 0}, {0, radius}, start_angle, end_angle) {}

ZuGeCircArc3d::ZuGeCircArc3d(const ZuGePoint3d& center, const ZuGeVector3d& normal, double radius)
    : ZuGeCircArc3d(center, normal, normal.perpVector(), radius) {}

// The reference need not be perpendicular to the normal, but it must not be parallel to it, or
// neither axis has a direction.
ZuGeCircArc3d::ZuGeCircArc3d(const ZuGePoint3d& center, const ZuGeVector3d& normal,
                             const ZuGeVector3d& reference, double radius, double start_angle,
                             double end_angle)
    : ZuGeEllipArc3d(center, reference.orthoProject(normal).normal() * radius,
                     normal.crossProduct(reference).normal() * radius, start_angle, end_angle) {}
