// Ellipses, circles and their arcs: center + major * cos(t) + minor * sin(t), for rising t.
// The two axes fix the direction, so a 2-D arc may run clockwise.
#pragma once

#include <numbers>

#include "platform/geometry/curve.h"

namespace ZuGe {
inline constexpr double kTwoPi = 2 * std::numbers::pi;
}

template <class Space>
class ZuGeEllipArc : public ZuGeCurve<Space> {
 public:
  using Point = typename Space::Point;
  using Vector = typename Space::Vector;

  // All that the arc holds, for storing it bit for bit.
  struct Definition {
    Point center;
    Vector major, minor;
    ZuGeInterval angles;
  };

  // The unit circle about the origin.
  ZuGeEllipArc() = default;
  explicit ZuGeEllipArc(const Definition& exact)
      : center_(exact.center), major_(exact.major), minor_(exact.minor), angles_(exact.angles) {}
  // `at_zero` and `at_quarter` lead from the centre to the points at t = 0 and t = pi / 2. Unless
  // they are perpendicular with the first no shorter, they give way to the true axes, and the
  // angles shift to match. An end angle not above the start angle is raised by whole turns.
  ZuGeEllipArc(const Point& center, const Vector& at_zero, const Vector& at_quarter,
               double start_angle = 0, double end_angle = ZuGe::kTwoPi);

  Definition definition() const { return {center_, major_, minor_, angles_}; }
  const Point& center() const { return center_; }
  Vector majorAxis() const { return major_.normal(); }
  Vector minorAxis() const { return minor_.normal(); }
  double majorRadius() const { return major_.length(); }
  double minorRadius() const { return minor_.length(); }
  double startAng() const { return angles_.lower; }
  double endAng() const { return angles_.upper; }
  bool isCircular(const ZuGeTol& tol = ZuGeContext::gTol) const;
  // The parameter, in (-pi, pi], at which the whole ellipse crosses the ray toward the point.
  double angleOf(const Point& point) const;
  // Equal angles give the whole ellipse.
  void setAngles(double start_angle, double end_angle);

  // kCircArc while both radii are equal.
  ZuGe::EntityId type() const override;
  std::unique_ptr<ZuGeCurve<Space>> copy() const override {
    return std::make_unique<ZuGeEllipArc>(*this);
  }
  ZuGeInterval interval() const override { return angles_; }
  Point evalPoint(double param) const override;
  Vector evalDerivative(double param) const override;
  void transformBy(const typename Space::Matrix& matrix) override;
  void reverseParam() override;
  ZuGeNurbCurve<Space> toNurb() const override;
  std::vector<double> sampleParams() const override;

 private:
  void FindTrueAxes();

  Point center_;
  Vector major_ = Vector::kXAxis;
  Vector minor_ = Vector::kYAxis;
  ZuGeInterval angles_{0, ZuGe::kTwoPi};
};

extern template class ZuGeEllipArc<ZuGe::Space2d>;
extern template class ZuGeEllipArc<ZuGe::Space3d>;
using ZuGeEllipArc2d = ZuGeEllipArc<ZuGe::Space2d>;
using ZuGeEllipArc3d = ZuGeEllipArc<ZuGe::Space3d>;

// The circles add only ways of making one: hold and pass them as a ZuGeEllipArc.
class ZuGeCircArc2d : public ZuGeEllipArc2d {
 public:
  // Counter-clockwise, with angles measured from the x axis.
  ZuGeCircArc2d(const ZuGePoint2d& center, double radius, double start_angle = 0,
                double end_angle = ZuGe::kTwoPi);
};

class ZuGeCircArc3d : public ZuGeEllipArc3d {
 public:
  ZuGeCircArc3d(const ZuGePoint3d& center, const ZuGeVector3d& normal, double radius);
  // Counter-clockwise about the normal, with angles measured from the reference direction.
  ZuGeCircArc3d(const ZuGePoint3d& center, const ZuGeVector3d& normal,
                const ZuGeVector3d& reference, double radius, double start_angle = 0,
                double end_angle = ZuGe::kTwoPi);
};
