// A direction and a length in space.
#pragma once

#include <cmath>

#include "platform/geometry/tolerance.h"

class ZuGeMatrix3d;

class ZuGeVector3d {
 public:
  constexpr ZuGeVector3d() = default;
  constexpr ZuGeVector3d(double x, double y, double z) : x(x), y(y), z(z) {}

  static const ZuGeVector3d kZero, kXAxis, kYAxis, kZAxis;

  constexpr ZuGeVector3d operator+(const ZuGeVector3d& v) const {
    return {x + v.x, y + v.y, z + v.z};
  }
  constexpr ZuGeVector3d operator-(const ZuGeVector3d& v) const {
    return {x - v.x, y - v.y, z - v.z};
  }
  constexpr ZuGeVector3d operator-() const { return {-x, -y, -z}; }
  constexpr ZuGeVector3d operator*(double factor) const {
    return {x * factor, y * factor, z * factor};
  }
  constexpr ZuGeVector3d operator/(double divisor) const {
    return {x / divisor, y / divisor, z / divisor};
  }
  friend constexpr ZuGeVector3d operator*(double factor, const ZuGeVector3d& v) {
    return v * factor;
  }
  constexpr ZuGeVector3d& operator+=(const ZuGeVector3d& v) { return *this = *this + v; }
  constexpr ZuGeVector3d& operator-=(const ZuGeVector3d& v) { return *this = *this - v; }
  constexpr ZuGeVector3d& operator*=(double factor) { return *this = *this * factor; }
  constexpr ZuGeVector3d& negate() { return *this = -*this; }
  constexpr double operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

  constexpr double dotProduct(const ZuGeVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr ZuGeVector3d crossProduct(const ZuGeVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  constexpr double lengthSqrd() const { return dotProduct(*this); }
  double length() const { return std::sqrt(lengthSqrd()); }

  // The unit vector; a vector of zero length is left as it is.
  ZuGeVector3d normal(const ZuGeTol& tol = ZuGeContext::gTol) const;
  ZuGeVector3d& normalize(const ZuGeTol& tol = ZuGeContext::gTol) { return *this = normal(tol); }
  // A unit vector at right angles to this one, always the same: x for z, y for x, z for y.
  ZuGeVector3d perpVector() const;
  // What remains when the part along the plane's normal is taken away.
  ZuGeVector3d orthoProject(const ZuGeVector3d& plane_normal) const;
  // The angle between the vectors, in [0, pi].
  double angleTo(const ZuGeVector3d& v) const;
  // The counter-clockwise angle about the axis from this vector to v, in [0, 2 pi).
  double angleTo(const ZuGeVector3d& v, const ZuGeVector3d& axis) const;

  ZuGeVector3d& rotateBy(double angle, const ZuGeVector3d& axis);
  ZuGeVector3d& transformBy(const ZuGeMatrix3d& matrix);

  bool isZeroLength(const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isEqualTo(const ZuGeVector3d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  // A vector of zero length is neither parallel nor perpendicular to anything.
  bool isParallelTo(const ZuGeVector3d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isCodirectionalTo(const ZuGeVector3d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isPerpendicularTo(const ZuGeVector3d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool operator==(const ZuGeVector3d& v) const { return isEqualTo(v); }

  double x = 0, y = 0, z = 0;
};

inline constexpr ZuGeVector3d ZuGeVector3d::kZero{0, 0, 0};
inline constexpr ZuGeVector3d ZuGeVector3d::kXAxis{1, 0, 0};
inline constexpr ZuGeVector3d ZuGeVector3d::kYAxis{0, 1, 0};
inline constexpr ZuGeVector3d ZuGeVector3d::kZAxis{0, 0, 1};
