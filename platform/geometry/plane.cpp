/*
 * Builds planes from a normal, two axes or three points, and answers questions about points and
 * other planes. The public constructors and transformBy end with unit, perpendicular axes, which
 * paramOf and the distance tests rely on. The normal is not stored but follows from the axes, so
 * changing an axis changes it too.
 */
#include "platform/geometry/plane.h"

#include "platform/geometry/matrix3d.h"

// Crossing the unit normal with x makes x cross y give the normal back: (0, 0, 5) yields x (1, 0,
// 0) and y (0, 1, 0). The normal must not have zero length.
ZuGePlane::ZuGePlane(const ZuGePoint3d& origin, const ZuGeVector3d& normal)
    : origin_(origin),
      x_axis_(normal.perpVector()),
      y_axis_(normal.normal().crossProduct(x_axis_)) {}

// With x (2, 0, 0) and y (3, 4, 0), y loses its part along x and becomes (0, 1, 0). Parallel
// inputs leave no y axis.
ZuGePlane::ZuGePlane(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                     const ZuGeVector3d& y_axis)
    : origin_(origin), x_axis_(x_axis.normal()), y_axis_(y_axis.orthoProject(x_axis).normal()) {}

ZuGePlane::ZuGePlane(const ZuGePoint3d& origin, const ZuGePoint3d& on_x_axis,
                     const ZuGePoint3d& toward_y)
    : ZuGePlane(origin, on_x_axis - origin, toward_y - origin) {}

ZuGePlane ZuGePlane::fromExactAxes(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                                   const ZuGeVector3d& y_axis) {
  // The tag selects the private constructor that copies; the public one would normalize and could
  // change the last bits.
  return {Exact{}, origin, x_axis, y_axis};
}

void ZuGePlane::getCoordSystem(ZuGePoint3d& origin, ZuGeVector3d& x_axis,
                               ZuGeVector3d& y_axis) const {
  origin = origin_;
  x_axis = x_axis_;
  y_axis = y_axis_;
}

ZuGePoint2d ZuGePlane::paramOf(const ZuGePoint3d& point) const {
  const ZuGeVector3d offset = point - origin_;
  return {offset.dotProduct(x_axis_), offset.dotProduct(y_axis_)};
}

bool ZuGePlane::isOn(const ZuGePoint3d& point, const ZuGeTol& tol) const {
  return distanceTo(point) <= tol.equalPoint();
}

bool ZuGePlane::isParallelTo(const ZuGePlane& other, const ZuGeTol& tol) const {
  return normal().isParallelTo(other.normal(), tol);
}

bool ZuGePlane::isCoplanarTo(const ZuGePlane& other, const ZuGeTol& tol) const {
  // Once the planes are parallel, one point of the other decides for all of it.
  return isParallelTo(other, tol) && isOn(other.origin_, tol);
}

ZuGePlane& ZuGePlane::transformBy(const ZuGeMatrix3d& matrix) {
  // Going through set makes the axes unit and perpendicular again after a matrix that scales or
  // shears.
  return set(matrix * origin_, matrix * x_axis_, matrix * y_axis_);
}

ZuGePlane& ZuGePlane::translateBy(const ZuGeVector3d& offset) {
  origin_ += offset;
  return *this;
}

ZuGePlane& ZuGePlane::reverseNormal() {
  y_axis_.negate();
  return *this;
}
