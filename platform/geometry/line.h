// Straight curves: the segment, with parameters 0 to 1, and the unbounded line.
#pragma once

#include <optional>

#include "platform/geometry/curve.h"

// A straight curve in which parameter t stands for origin_ + span_ * t. The derived classes add
// the kind, the copy and the interval; the shared methods learn their bounds through the virtual
// interval().
template <class Space>
class ZuGeLinearEnt : public ZuGeCurve<Space> {
 public:
  using Point = typename Space::Point;
  using Vector = typename Space::Vector;

  const Point& pointOnLine() const { return origin_; }
  // Unit length, unlike evalDerivative, which returns the span as stored.
  Vector direction() const { return span_.normal(); }

  // Where the two meet within their bounds; nothing for parallel lines.
  std::optional<Point> intersectWith(const ZuGeLinearEnt& other,
                                     const ZuGeTol& tol = ZuGeContext::gTol) const;

  Point evalPoint(double param) const override { return origin_ + span_ * param; }
  Vector evalDerivative(double) const override { return span_; }
  void transformBy(const typename Space::Matrix& matrix) override;
  void reverseParam() override;
  // Of an unbounded line, this and sampleParams cover the parameters 0 to 1.
  ZuGeNurbCurve<Space> toNurb() const override;
  // A straight curve does not bend, so its two ends are samples enough.
  std::vector<double> sampleParams() const override { return {0, 1}; }
  double paramOf(const Point& point) const override;

 protected:
  // Stores the span as given, even one of zero length, which paramOf handles separately.
  ZuGeLinearEnt(const Point& origin, const Vector& span) : origin_(origin), span_(span) {}

 private:
  Point origin_;
  // Not normalised: its length sets the scale of the parameters. transformBy maps it along with
  // the origin, so a parameter stays with its point under scaling.
  Vector span_;
};

template <class Space>
class ZuGeLineSeg final : public ZuGeLinearEnt<Space> {
 public:
  // Spans the x axis rather than nothing, so that a default segment has a direction.
  ZuGeLineSeg() : ZuGeLinearEnt<Space>({}, Space::Vector::kXAxis) {}
  // Coinciding points are accepted and give a zero span, for which paramOf answers 0.
  ZuGeLineSeg(const typename Space::Point& start, const typename Space::Point& end)
      : ZuGeLinearEnt<Space>(start, end - start) {}

  ZuGe::EntityId type() const override { return ZuGe::EntityId::kLineSeg; }
  std::unique_ptr<ZuGeCurve<Space>> copy() const override {
    // Copies the concrete class, so a copy made through the base keeps its kind and its bounds.
    return std::make_unique<ZuGeLineSeg>(*this);
  }
  ZuGeInterval interval() const override { return {0, 1}; }
};

template <class Space>
class ZuGeLine final : public ZuGeLinearEnt<Space> {
 public:
  // The direction may have any length, and parameter 1 lies at root + direction. ToSpace passes
  // the mapped derivative here, so the line in space keeps the parameters of the one in the plane.
  ZuGeLine(const typename Space::Point& root, const typename Space::Vector& direction)
      : ZuGeLinearEnt<Space>(root, direction) {}

  ZuGe::EntityId type() const override { return ZuGe::EntityId::kLine; }
  std::unique_ptr<ZuGeCurve<Space>> copy() const override {
    return std::make_unique<ZuGeLine>(*this);
  }
  // Infinite ends leave the clamp in paramOf without effect. They also mean that startPoint,
  // midPoint and endPoint give no usable point: the middle, for one, comes to -infinity +
  // infinity. Callers can test isBounded() first.
  ZuGeInterval interval() const override { return {-HUGE_VAL, HUGE_VAL}; }
};

// The members defined outside the class are compiled once, in line.cpp, for these two spaces;
// another Space would need its own instantiation there.
extern template class ZuGeLinearEnt<ZuGe::Space2d>;
extern template class ZuGeLinearEnt<ZuGe::Space3d>;
using ZuGeLinearEnt2d = ZuGeLinearEnt<ZuGe::Space2d>;
using ZuGeLinearEnt3d = ZuGeLinearEnt<ZuGe::Space3d>;
using ZuGeLineSeg2d = ZuGeLineSeg<ZuGe::Space2d>;
using ZuGeLineSeg3d = ZuGeLineSeg<ZuGe::Space3d>;
using ZuGeLine2d = ZuGeLine<ZuGe::Space2d>;
using ZuGeLine3d = ZuGeLine<ZuGe::Space3d>;

namespace ZuGe {

// Where the line meets the plane within its bounds; nothing when it is parallel to the plane.
std::optional<ZuGePoint3d> Intersect(const ZuGePlane& plane, const ZuGeLinearEnt3d& line,
                                     const ZuGeTol& tol = ZuGeContext::gTol);

}  // namespace ZuGe
