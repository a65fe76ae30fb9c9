// A non-uniform rational B-spline curve.
#pragma once

#include <optional>
#include <span>

#include "platform/geometry/curve.h"

template <class Space>
class ZuGeNurbCurve final : public ZuGeCurve<Space> {
 public:
  using Point = typename Space::Point;
  using Vector = typename Space::Vector;

  static constexpr int kMaxDegree = 25;

  // The unit segment along x.
  ZuGeNurbCurve() = default;
  // Knots are listed with their repeats: poles + degree + 1 of them. No weights means all 1.
  // Ask isValid before evaluating a curve made from data that came from outside.
  ZuGeNurbCurve(int degree, std::vector<double> knots, std::vector<Point> poles,
                std::vector<double> weights = {});

  // The cubic through the points, with parameters that follow the chord lengths from 0 to 1.
  // An end with no direction given runs out straight. Nothing unless two points differ.
  static std::optional<ZuGeNurbCurve> interpolating(std::span<const Point> points,
                                                    const Vector& start_direction = {},
                                                    const Vector& end_direction = {});

  bool isValid() const;
  int degree() const { return degree_; }
  const std::vector<double>& knots() const { return knots_; }
  const std::vector<Point>& controlPoints() const { return poles_; }
  // Empty for a curve that is not rational.
  const std::vector<double>& weights() const { return weights_; }

  ZuGe::EntityId type() const override { return ZuGe::EntityId::kNurbCurve; }
  std::unique_ptr<ZuGeCurve<Space>> copy() const override {
    return std::make_unique<ZuGeNurbCurve>(*this);
  }
  ZuGeInterval interval() const override { return {knots_[degree_], knots_[poles_.size()]}; }
  Point evalPoint(double param) const override { return Evaluate(param).first; }
  Vector evalDerivative(double param) const override { return Evaluate(param).second; }
  void transformBy(const typename Space::Matrix& matrix) override;
  void reverseParam() override;
  ZuGeNurbCurve toNurb() const override { return *this; }
  std::vector<double> sampleParams() const override;

 private:
  std::pair<Point, Vector> Evaluate(double param) const;

  int degree_ = 1;
  std::vector<double> knots_ = {0, 0, 1, 1};
  std::vector<Point> poles_ = {Point::kOrigin, Point::kOrigin + Vector::kXAxis};
  std::vector<double> weights_;
};

extern template class ZuGeNurbCurve<ZuGe::Space2d>;
extern template class ZuGeNurbCurve<ZuGe::Space3d>;
using ZuGeNurbCurve2d = ZuGeNurbCurve<ZuGe::Space2d>;
using ZuGeNurbCurve3d = ZuGeNurbCurve<ZuGe::Space3d>;
