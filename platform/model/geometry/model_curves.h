// What the lines and the splines of a sketch compute alike in its plane and in model space, where
// they differ only in dimension. Each class keeps its own stored fields, and so its stored form;
// these templates hold the work that they share.
#pragma once

#include <type_traits>
#include <vector>

#include "platform/model/geometry/use_lists.h"

namespace QoxModelCurve {

// Where a point of a sketch lies, in its plane or in space.
template <class Point>
auto PositionOf(const ZmoRef<Point>& point) {
  const Point* held = point.Peek();
  if constexpr (requires { held->GetPoint(); })
    return held->GetPoint();
  else
    return held->GetPosition();
}

// A line runs between its end points; without them, from its root along its span.
template <class Segment, class Point, class Root, class Span>
Segment LineBetween(const QoxPointUseList<Point>& line, const Root& root, const Span& span) {
  if (!line.IsBounded()) return {root, root + span};
  return {PositionOf(line.GetStartPoint()), PositionOf(line.GetEndPoint())};
}

// The spline through the fit points that still live, leaving its ends in the given directions (a
// zero direction leaves an end free). `fallback` when the points make no spline.
template <class Nurb, class Point, class Direction>
Nurb SplineThrough(const std::vector<ZmoRef<Point>>& fit_points, const Direction& at_start,
                   const Direction& at_end, const Nurb& fallback) {
  using Position = std::decay_t<decltype(PositionOf(fit_points.front()))>;
  std::vector<Position> points;
  for (const auto& point : QoxUses::Live(fit_points)) points.push_back(PositionOf(point));
  return Nurb::interpolating(points, at_start, at_end).value_or(fallback);
}

}  // namespace QoxModelCurve
