/*
 * Builds, combines and classifies transforms of space by their columns: the images of the three
 * axes and of the origin. Rotation, scaling, mirroring and projection state just what happens to a
 * vector, and About turns that into a transform with a fixed point. The tests at the end compare
 * lengths and angles of the columns, and isRigid builds on isConformal.
 */
#include "platform/geometry/matrix3d.h"

#include <algorithm>

#include "platform/geometry/plane.h"

namespace {

// The transform that leaves `fixed` in place and acts on vectors as `map` does.
template <class Map>
ZuGeMatrix3d About(const ZuGePoint3d& fixed, Map map) {
  // `map` must be linear, since just its effect on the axes is kept. A point p goes to fixed -
  // map(fixed) + map(p), which is `fixed` for p = fixed. Scaling by 2 about (1, 0, 0) gives the
  // origin (-1, 0, 0), and (1, 0, 0) goes to -1 + 2 = 1 again.
  return ZuGeMatrix3d::coordSystem(fixed - map(fixed.asVector()), map(ZuGeVector3d::kXAxis),
                                   map(ZuGeVector3d::kYAxis), map(ZuGeVector3d::kZAxis));
}

}  // namespace

ZuGeMatrix3d ZuGeMatrix3d::coordSystem(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                                       const ZuGeVector3d& y_axis, const ZuGeVector3d& z_axis) {
  return {{{x_axis.x, y_axis.x, z_axis.x, origin.x},
           {x_axis.y, y_axis.y, z_axis.y, origin.y},
           {x_axis.z, y_axis.z, z_axis.z, origin.z},
           {0, 0, 0, 1}}};
}

ZuGeMatrix3d ZuGeMatrix3d::translation(const ZuGeVector3d& offset) {
  return coordSystem(ZuGePoint3d::kOrigin + offset, ZuGeVector3d::kXAxis, ZuGeVector3d::kYAxis,
                     ZuGeVector3d::kZAxis);
}

ZuGeMatrix3d ZuGeMatrix3d::rotation(double angle, const ZuGeVector3d& axis,
                                    const ZuGePoint3d& center) {
  return About(center, [&](ZuGeVector3d v) { return v.rotateBy(angle, axis); });
}

ZuGeMatrix3d ZuGeMatrix3d::scaling(double factor, const ZuGePoint3d& center) {
  return About(center, [&](const ZuGeVector3d& v) { return v * factor; });
}

ZuGeMatrix3d ZuGeMatrix3d::mirroring(const ZuGePlane& plane) {
  const ZuGeVector3d normal = plane.normal();
  return About(plane.pointOnPlane(),
               [&](const ZuGeVector3d& v) { return v - normal * (2 * v.dotProduct(normal)); });
}

ZuGeMatrix3d ZuGeMatrix3d::projection(const ZuGePlane& plane, const ZuGeVector3d& direction) {
  const ZuGeVector3d normal = plane.normal();
  return About(plane.pointOnPlane(), [&](const ZuGeVector3d& v) {
    // Slides the vector along the direction until no normal part is left. With the normal (0, 0,
    // 1) and the direction (1, 0, 1), (0, 0, 2) becomes (-2, 0, 0). The length of the direction
    // cancels out, but a direction in the plane would divide by zero. The transform is singular,
    // so it cannot be undone with inverse().
    return v - direction * (v.dotProduct(normal) / direction.dotProduct(normal));
  });
}

ZuGeMatrix3d ZuGeMatrix3d::planeToWorld(const ZuGePlane& plane) {
  return coordSystem(plane.pointOnPlane(), plane.xAxis(), plane.yAxis(), plane.normal());
}

void ZuGeMatrix3d::getCoordSystem(ZuGePoint3d& origin, ZuGeVector3d& x_axis, ZuGeVector3d& y_axis,
                                  ZuGeVector3d& z_axis) const {
  origin = this->origin();
  x_axis = axis(0);
  y_axis = axis(1);
  z_axis = axis(2);
}

ZuGeMatrix3d ZuGeMatrix3d::operator*(const ZuGeMatrix3d& first) const {
  const ZuGeMatrix3d& then = *this;
  return coordSystem(then * first.origin(), then * first.axis(0), then * first.axis(1),
                     then * first.axis(2));
}

ZuGePoint3d ZuGeMatrix3d::operator*(const ZuGePoint3d& point) const {
  return origin() + *this * point.asVector();
}

ZuGeVector3d ZuGeMatrix3d::operator*(const ZuGeVector3d& vector) const {
  return axis(0) * vector.x + axis(1) * vector.y + axis(2) * vector.z;
}

// The signed volume of the box that the unit cube becomes.
double ZuGeMatrix3d::det() const { return axis(0).crossProduct(axis(1)).dotProduct(axis(2)); }

ZuGeMatrix3d ZuGeMatrix3d::inverse() const {
  const double volume = det();
  // Catches exact zero alone; isSingular is the test that allows for rounding.
  if (volume == 0) return kIdentity;
  // Starts as the identity, so the bottom row is already right and the loop fills the other three.
  ZuGeMatrix3d result;
  for (int row = 0; row < 3; ++row) {
    // This row gives 1 against its own axis and 0 against the other two, which is what an inverse
    // needs. For a scaling by 2, the first row is (4, 0, 0) / 8 = (0.5, 0, 0).
    const ZuGeVector3d dual = axis((row + 1) % 3).crossProduct(axis((row + 2) % 3)) / volume;
    for (int column = 0; column < 3; ++column) result(row, column) = dual[column];
    // Chosen so that the inverse takes this transform's origin back to zero.
    result(row, 3) = -dual.dotProduct(origin().asVector());
  }
  return result;
}

double ZuGeMatrix3d::scale() const {
  return std::max({axis(0).length(), axis(1).length(), axis(2).length()});
}

bool ZuGeMatrix3d::isSingular(const ZuGeTol& tol) const {
  // The product of the lengths is the volume the axes would span at right angles, so the test
  // measures their skew and not their size: a uniform scale of 0.001 passes as regular. An axis of
  // zero length counts as singular.
  return std::abs(det()) <=
         tol.equalVector() * axis(0).length() * axis(1).length() * axis(2).length();
}

bool ZuGeMatrix3d::isConformal(const ZuGeTol& tol) const {
  const double factor = scale();
  for (int i = 0; i < 3; ++i) {
    // The factor is the longest length, so the difference cannot be negative and needs no abs.
    if (factor - axis(i).length() > tol.equalVector() * factor) return false;
    if (!axis(i).isPerpendicularTo(axis((i + 1) % 3), tol)) return false;
  }
  return true;
}

bool ZuGeMatrix3d::isRigid(const ZuGeTol& tol) const {
  // Once the transform is conformal, scale() speaks for all three axes. Mirrors pass the first two
  // tests, and the sign of det() rules them out.
  return isConformal(tol) && std::abs(scale() - 1) <= tol.equalVector() && det() > 0;
}

bool ZuGeMatrix3d::isEqualTo(const ZuGeMatrix3d& other, const ZuGeTol& tol) const {
  return origin().isEqualTo(other.origin(), tol) && axis(0).isEqualTo(other.axis(0), tol) &&
         axis(1).isEqualTo(other.axis(1), tol) && axis(2).isEqualTo(other.axis(2), tol);
}
