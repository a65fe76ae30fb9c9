// An unbounded plane with a coordinate system of its own: an origin and two perpendicular unit
// axes, whose cross product is the normal.
#pragma once

#include "platform/geometry/point3d.h"

class ZuGePlane {
 public:
  // The XY plane.
  constexpr ZuGePlane() = default;
  // The x axis is normal.perpVector().
  ZuGePlane(const ZuGePoint3d& origin, const ZuGeVector3d& normal);
  // The axes are made unit and perpendicular; the x axis keeps its direction.
  ZuGePlane(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis, const ZuGeVector3d& y_axis);
  // Through three points that are not on one line.
  ZuGePlane(const ZuGePoint3d& origin, const ZuGePoint3d& on_x_axis, const ZuGePoint3d& toward_y);
  // Takes axes that are already unit and perpendicular, bit for bit: for reading a stored plane.
  static ZuGePlane fromExactAxes(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                                 const ZuGeVector3d& y_axis);

  static const ZuGePlane kXYPlane, kYZPlane, kZXPlane;

  ZuGePlane& set(const ZuGePoint3d& origin, const ZuGeVector3d& normal) {
    return *this = ZuGePlane(origin, normal);
  }
  ZuGePlane& set(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                 const ZuGeVector3d& y_axis) {
    return *this = ZuGePlane(origin, x_axis, y_axis);
  }

  const ZuGePoint3d& pointOnPlane() const { return origin_; }
  const ZuGeVector3d& xAxis() const { return x_axis_; }
  const ZuGeVector3d& yAxis() const { return y_axis_; }
  ZuGeVector3d normal() const { return x_axis_.crossProduct(y_axis_); }
  void getCoordSystem(ZuGePoint3d& origin, ZuGeVector3d& x_axis, ZuGeVector3d& y_axis) const;

  // From the plane's coordinates to space, and back from the nearest point of the plane.
  ZuGePoint3d evalPoint(const ZuGePoint2d& point) const {
    return origin_ + evalVector(point.asVector());
  }
  ZuGeVector3d evalVector(const ZuGeVector2d& v) const { return x_axis_ * v.x + y_axis_ * v.y; }
  ZuGePoint2d paramOf(const ZuGePoint3d& point) const;

  // Positive on the side that the normal points to.
  double signedDistanceTo(const ZuGePoint3d& point) const {
    return (point - origin_).dotProduct(normal());
  }
  double distanceTo(const ZuGePoint3d& point) const { return std::abs(signedDistanceTo(point)); }
  ZuGePoint3d closestPointTo(const ZuGePoint3d& point) const {
    return point - normal() * signedDistanceTo(point);
  }

  bool isOn(const ZuGePoint3d& point, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isParallelTo(const ZuGePlane& other, const ZuGeTol& tol = ZuGeContext::gTol) const;
  // Whichever way the normals point.
  bool isCoplanarTo(const ZuGePlane& other, const ZuGeTol& tol = ZuGeContext::gTol) const;
  // The same origin and the same axes, within the default tolerance.
  bool operator==(const ZuGePlane&) const = default;

  // Transforms the origin and both axes, so a mirror turns the normal against the mirrored one.
  ZuGePlane& transformBy(const ZuGeMatrix3d& matrix);
  ZuGePlane& translateBy(const ZuGeVector3d& offset);
  // Turns the y axis round, and the normal with it.
  ZuGePlane& reverseNormal();

 private:
  struct Exact {};
  constexpr ZuGePlane(Exact, const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                      const ZuGeVector3d& y_axis)
      : origin_(origin), x_axis_(x_axis), y_axis_(y_axis) {}

  ZuGePoint3d origin_;
  ZuGeVector3d x_axis_ = ZuGeVector3d::kXAxis;
  ZuGeVector3d y_axis_ = ZuGeVector3d::kYAxis;
};

inline constexpr ZuGePlane ZuGePlane::kXYPlane{};
inline constexpr ZuGePlane ZuGePlane::kYZPlane{
    Exact{}, {}, ZuGeVector3d::kYAxis, ZuGeVector3d::kZAxis};
inline constexpr ZuGePlane ZuGePlane::kZXPlane{
    Exact{}, {}, ZuGeVector3d::kZAxis, ZuGeVector3d::kXAxis};
