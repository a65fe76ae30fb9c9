/*
 * Finds nearest points, crossings and lengths for any curve through its virtual evaluation and
 * sampling. The searches share one scheme: walk the samples, bracket each place where the distance
 * stops falling and starts to rise, and bisect there. The callers then pick the best candidate or
 * filter them all. The result is only as good as the samples, because two minima between
 * neighbouring samples can pass for one or none.
 */
#include "platform/geometry/curve.h"

#include <algorithm>

#include "platform/geometry/quadrature.h"

namespace {

// Where the distance is least in a range that holds at most one minimum, by the sign of its slope.
template <class Slope>
double BisectToMinimum(ZuGeInterval range, Slope slope) {
  constexpr int kHalvings = 52;
  // Still falling at the upper end means that the minimum lies at that end; rising from the start
  // puts it at the lower one.
  if (slope(range.upper) < 0 && slope(range.lower) <= 0) return range.upper;
  if (slope(range.lower) > 0) return range.lower;
  // From here the slope is not positive at the lower bound and not negative at the upper, and each
  // halving keeps it so.
  for (int i = 0; i < kHalvings; ++i) {
    const double middle = range.at(0.5);
    (slope(middle) <= 0 ? range.lower : range.upper) = middle;
  }
  return range.at(0.5);
}

// The parameters at which `curve` comes locally nearest to whatever `foot` finds a point on.
template <class Curve, class Foot>
std::vector<double> NearestApproaches(const Curve& curve, const std::vector<double>& params,
                                      Foot foot) {
  const auto slope = [&](double param) {
    const auto point = curve.evalPoint(param);
    // For a fixed foot this is half the derivative of the squared distance; only its sign is used.
    return (point - foot(point)).dotProduct(curve.evalDerivative(param));
  };
  // The ends always count, since a curve can be nearest at an end without its slope reaching zero.
  // There must be at least one sample.
  std::vector<double> found = {params.front(), params.back()};
  double previous = slope(params.front());
  for (size_t i = 1; i < params.size(); ++i) {
    const double next = slope(params[i]);
    // Zero counts on both sides so that a minimum exactly on a sample is not missed; it may then
    // be found twice.
    if (previous <= 0 && next >= 0)
      found.push_back(BisectToMinimum({params[i - 1], params[i]}, slope));
    previous = next;
  }
  return found;
}

// A straight curve has few samples of its own, so those of the other curve are carried over.
template <class Curve>
std::vector<double> NearestApproaches(const Curve& curve, const Curve& other) {
  std::vector<double> params = curve.sampleParams();
  for (const double param : other.sampleParams())
    params.push_back(curve.paramOf(other.evalPoint(param)));
  // The scan takes neighbours as brackets, so the merged samples must rise, and repeats would only
  // give brackets of no width.
  std::ranges::sort(params);
  params.erase(std::ranges::unique(params).begin(), params.end());
  return NearestApproaches(curve, params,
                           [&](const auto& point) { return other.closestPointTo(point); });
}

}  // namespace

template <class Space>
double ZuGeCurve<Space>::paramOf(const Point& point) const {
  const auto candidates =
      NearestApproaches(*this, sampleParams(), [&](const Point&) { return point; });
  // On an exact tie the first candidate wins, so the start of the curve goes before its end.
  return std::ranges::min(candidates, {},
                          [&](double param) { return evalPoint(param).distanceTo(point); });
}

template <class Space>
double ZuGeCurve<Space>::length() const {
  // An unbounded curve cannot be integrated from samples.
  if (!interval().isBounded()) return interval().length();
  return ZuGe::Integrate(sampleParams(),
                         [&](double param) { return evalDerivative(param).length(); });
}

template <class Space>
auto ZuGeCurve<Space>::getClosestPointTo(const ZuGeCurve& other) const -> std::pair<Point, Point> {
  const Point nearest =
      evalPoint(std::ranges::min(NearestApproaches(*this, other), {},
                                 [&](double param) { return other.distanceTo(evalPoint(param)); }));
  return {nearest, other.closestPointTo(nearest)};
}

template <class Space>
auto ZuGeCurve<Space>::intersections(const ZuGeCurve& other, const ZuGeTol& tol) const
    -> std::vector<Point> {
  std::vector<Point> points;
  // Where the curves meet the distance is zero, hence a minimum, so the crossings are sought among
  // the nearest approaches.
  for (const double param : NearestApproaches(*this, other)) {
    const Point point = evalPoint(param);
    const auto is_same = [&](const Point& known) { return known.isEqualTo(point, tol); };
    // One crossing can turn up more than once, as at the joined ends of a closed curve.
    if (other.isOn(point, tol) && std::ranges::none_of(points, is_same)) points.push_back(point);
  }
  return points;
}

template class ZuGeCurve<ZuGe::Space2d>;
template class ZuGeCurve<ZuGe::Space3d>;
