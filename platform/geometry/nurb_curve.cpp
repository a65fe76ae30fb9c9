/*
 * Evaluates, checks, transforms and samples rational splines, and fits cubic ones through points.
 * For a fit, interpolating turns chord lengths into parameters, SplineDerivatives solves for the
 * tangents at the points, and these yield the poles. The constructor checks nothing; isValid
 * states the conditions on which Evaluate depends, such as a degree that fits its fixed arrays.
 * Empty weights mean that all are 1.
 */
#include "platform/geometry/nurb_curve.h"

#include <algorithm>
#include <array>

namespace {

// Counts the samples in a knot span of nonzero length, however long the span is.
constexpr int kSamplesPerSpan = 12;
constexpr int kCubic = 3;

// The derivatives at the points of the twice continuous cubic spline through them. The system is
// tridiagonal; an end derivative of zero length asks for no curvature at that end.
template <class Point, class Vector>
std::vector<Vector> SplineDerivatives(const std::vector<Point>& points,
                                      const std::vector<double>& params, const Vector& at_start,
                                      const Vector& at_end) {
  // One equation: below * previous + diagonal * own + above * next derivative = right.
  struct Row {
    double below, diagonal, above;
    Vector right;
  };
  // Needs two points or more and strictly rising parameters, because slopes divide by the widths;
  // interpolating ensures both.
  const size_t last = points.size() - 1;
  const auto width = [&](size_t span) { return params[span + 1] - params[span]; };
  const auto slope = [&](size_t span) { return (points[span + 1] - points[span]) / width(span); };

  // No curvature at the start means 2 * d0 + d1 = 3 * slope. A given derivative is simply copied,
  // as d0 = at_start.
  std::vector<Row> rows = {at_start.isZeroLength() ? Row{0, 2, 1, slope(0) * 3}
                                                   : Row{0, 1, 0, at_start}};
  // Makes the second derivatives of the two adjoining spans agree at point i. Each slope is
  // weighted by the width of the opposite span; with both widths 1, the row reads d0 + 4 * d1 + d2
  // = 3 * (slope0 + slope1).
  for (size_t i = 1; i < last; ++i)
    rows.push_back({width(i), 2 * (width(i - 1) + width(i)), width(i - 1),
                    (slope(i - 1) * width(i) + slope(i) * width(i - 1)) * 3});
  rows.push_back(at_end.isZeroLength() ? Row{1, 2, 0, slope(last - 1) * 3} : Row{0, 1, 0, at_end});

  // Clears `below` from the top down, each row using the one already reduced above it. The
  // diagonal outweighs its neighbours in every row, so no row swaps are needed.
  for (size_t i = 1; i <= last; ++i) {
    const double factor = rows[i].below / rows[i - 1].diagonal;
    rows[i].diagonal -= factor * rows[i - 1].above;
    rows[i].right -= rows[i - 1].right * factor;
  }
  std::vector<Vector> derivatives(points.size());
  Vector next;
  // Solves from the last row back. That row has 0 in `above`, so the initial `next` has no
  // influence. The test decrements i, which lets the unsigned index reach 0 without wrapping.
  for (size_t i = last + 1; i-- > 0;)
    next = derivatives[i] = (rows[i].right - next * rows[i].above) / rows[i].diagonal;
  return derivatives;
}

}  // namespace

template <class Space>
ZuGeNurbCurve<Space>::ZuGeNurbCurve(int degree, std::vector<double> knots, std::vector<Point> poles,
                                    std::vector<double> weights)
    : degree_(degree),
      knots_(std::move(knots)),
      poles_(std::move(poles)),
      weights_(std::move(weights)) {}

template <class Space>
auto ZuGeNurbCurve<Space>::interpolating(std::span<const Point> given,
                                         const Vector& start_direction, const Vector& end_direction)
    -> std::optional<ZuGeNurbCurve> {
  std::vector<Point> points;
  // Neighbouring repeats would give a span of zero width and a division by zero. A closed curve's
  // equal first and last points are not neighbours, so both stay.
  std::ranges::unique_copy(given, std::back_inserter(points));
  if (points.size() < 2) return std::nullopt;

  // Spaces the parameters by chord length, then scales them to end at 1: chords of 3 and 1 give 0,
  // 0.75 and 1.
  std::vector<double> params = {0};
  for (size_t i = 1; i < points.size(); ++i)
    params.push_back(params.back() + points[i].distanceTo(points[i - 1]));
  const double total = params.back();
  for (double& param : params) param /= total;
  // Parameters run over 1 while the chords add up to `total`, so a unit direction times `total`
  // matches the speed along the chords.
  const auto derivatives = SplineDerivatives(points, params, start_direction.normal() * total,
                                             end_direction.normal() * total);

  // Each inner pole lies on the line through the two inner Bezier points of the span before it.
  std::vector<Point> poles = {points.front(),
                              points.front() + derivatives.front() * (params[1] / kCubic)};
  for (size_t i = 1; i < points.size(); ++i) {
    const double width = params[i] - params[i - 1];
    // Zero after the last point, which makes the pole of the last span its Bezier point `far`
    // itself.
    const double next_width = i + 1 < points.size() ? params[i + 1] - params[i] : 0;
    const Point near = points[i - 1] + derivatives[i - 1] * (width / kCubic);
    const Point far = points[i] - derivatives[i] * (width / kCubic);
    // Extends the line in proportion to the widths: after a span of 0.75, a next span of 0.25 goes
    // a third of near-to-far beyond far.
    poles.push_back(far + (far - near) * (next_width / width));
  }
  poles.push_back(points.back());
  // With the 0 and 1 already there, the end knots become fourfold, so the curve starts and ends on
  // its outer poles. Three points give 5 poles and 3 + 6 = 9 knots, the 5 + 3 + 1 that isValid
  // asks for.
  params.insert(params.begin(), kCubic, 0.0);
  params.insert(params.end(), kCubic, 1.0);
  return ZuGeNurbCurve(kCubic, std::move(params), std::move(poles));
}

template <class Space>
bool ZuGeNurbCurve<Space>::isValid() const {
  const auto is_finite = [](double value) { return std::isfinite(value); };
  // The counts are settled before interval() is asked for its length.
  if (degree_ < 1 || degree_ > kMaxDegree || std::ssize(poles_) <= degree_) return false;
  if (knots_.size() != poles_.size() + degree_ + 1) return false;
  if (!weights_.empty() && weights_.size() != poles_.size()) return false;
  // Finiteness comes before order, as a NaN compares false with everything and would make the sort
  // test meaningless.
  return std::ranges::all_of(knots_, is_finite) && std::ranges::is_sorted(knots_) &&
         interval().length() > 0 && std::ranges::all_of(weights_, [&](double weight) {
           // Positive weights keep the divisor in Evaluate above zero.
           return is_finite(weight) && weight > 0;
         });
}

// De Boor's algorithm on weighted points; the last two that it blends span the tangent.
template <class Space>
auto ZuGeNurbCurve<Space>::Evaluate(double param) const -> std::pair<Point, Vector> {
  const ZuGeInterval range = interval();
  // A parameter outside the range gets the point and tangent of the nearer end.
  param = std::clamp(param, range.lower, range.upper);
  // Finds the knot that closes the span around param, stepping past repeats. At the upper end no
  // later span exists, so the first knot equal to it closes the last nonempty one. For a cubic
  // with knots 0, 0, 0, 0, 1, 1, 1, 1, both 0.5 and 1 find index 4, and `first` is 4 - 1 - 3 = 0.
  const auto above = param < range.upper ? std::ranges::upper_bound(knots_, param)
                                         : std::ranges::lower_bound(knots_, range.upper);
  const int first = static_cast<int>(above - knots_.begin()) - 1 - degree_;

  std::array<Vector, kMaxDegree + 1> points;
  std::array<double, kMaxDegree + 1> weights;
  for (int i = 0; i <= degree_; ++i) {
    weights[i] = weights_.empty() ? 1 : weights_[first + i];
    points[i] = poles_[first + i].asVector() * weights[i];
  }
  Vector point_rate;
  double weight_rate = 0;
  for (int level = 1; level <= degree_; ++level) {
    // Runs downwards because points[i - 1] must still hold the previous level's value.
    for (int i = degree_; i >= level; --i) {
      const double low = knots_[first + i];
      // These two knots enclose the nonempty span found above, so the width is not zero.
      const double width = knots_[first + i + degree_ + 1 - level] - low;
      point_rate = (points[i] - points[i - 1]) / width;
      weight_rate = (weights[i] - weights[i - 1]) / width;
      points[i] = points[i - 1] + point_rate * (param - low);
      weights[i] = weights[i - 1] + weight_rate * (param - low);
    }
  }
  const Vector position = points[degree_] / weights[degree_];
  // The quotient rule for weighted point over weight. The last level runs for i = degree_ alone,
  // so both rates stem from the final blend, and the degree turns them into derivatives.
  return {Point::kOrigin + position,
          (point_rate - position * weight_rate) * (degree_ / weights[degree_])};
}

template <class Space>
void ZuGeNurbCurve<Space>::transformBy(const typename Space::Matrix& matrix) {
  for (Point& pole : poles_) pole.transformBy(matrix);
}

template <class Space>
void ZuGeNurbCurve<Space>::reverseParam() {
  const ZuGeInterval range = interval();
  // Mirroring within the range keeps the interval but makes the knots fall, so they are reversed
  // to rise again: 0, 0, 1, 3, 3 becomes 3, 3, 2, 0, 0 and then 0, 0, 2, 3, 3. Weights must be
  // reversed with the poles to stay paired.
  for (double& knot : knots_) knot = range.lower + range.upper - knot;
  std::ranges::reverse(knots_);
  std::ranges::reverse(poles_);
  std::ranges::reverse(weights_);
}

template <class Space>
std::vector<double> ZuGeNurbCurve<Space>::sampleParams() const {
  std::vector<double> params = {interval().lower};
  for (size_t i = degree_; i < poles_.size(); ++i) {
    const ZuGeInterval span{knots_[i], knots_[i + 1]};
    // A repeated knot would add the same parameter again, and the list has to rise.
    if (span.length() == 0) continue;
    // Starts at 1 because the span's lower end is already in the list; a single span thus yields
    // 13 parameters.
    for (int sample = 1; sample <= kSamplesPerSpan; ++sample)
      params.push_back(span.at(1.0 * sample / kSamplesPerSpan));
  }
  return params;
}

template class ZuGeNurbCurve<ZuGe::Space2d>;
template class ZuGeNurbCurve<ZuGe::Space3d>;
