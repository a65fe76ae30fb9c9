// A position in space.
#pragma once

#include "platform/geometry/point2d.h"
#include "platform/geometry/vector3d.h"

// Only declared here, since plane.h includes this header and stores points by value.
class ZuGePlane;

class ZuGePoint3d {
 public:
  constexpr ZuGePoint3d() = default;
  constexpr ZuGePoint3d(double x, double y, double z) : x(x), y(y), z(z) {}

  static const ZuGePoint3d kOrigin;

  constexpr ZuGePoint3d operator+(const ZuGeVector3d& v) const {
    return {x + v.x, y + v.y, z + v.z};
  }
  constexpr ZuGePoint3d operator-(const ZuGeVector3d& v) const {
    return {x - v.x, y - v.y, z - v.z};
  }
  constexpr ZuGeVector3d operator-(const ZuGePoint3d& p) const {
    return {x - p.x, y - p.y, z - p.z};
  }
  constexpr ZuGePoint3d& operator+=(const ZuGeVector3d& v) { return *this = *this + v; }
  constexpr ZuGePoint3d& operator-=(const ZuGeVector3d& v) { return *this = *this - v; }
  // Axis 0 is x and 1 is y; any other index reads z, so callers must keep to 0, 1 and 2. The
  // result is a copy and cannot be assigned through.
  constexpr double operator[](int axis) const { return asVector()[axis]; }
  constexpr ZuGeVector3d asVector() const { return {x, y, z}; }

  double distanceTo(const ZuGePoint3d& p) const { return (*this - p).length(); }
  ZuGePoint3d& transformBy(const ZuGeMatrix3d& matrix);
  // The foot of the perpendicular on the plane.
  ZuGePoint3d orthoProject(const ZuGePlane& plane) const;
  // The coordinates of that foot in the plane's own system.
  ZuGePoint2d convert2d(const ZuGePlane& plane) const;

  // Measures straight-line distance, not each coordinate: points 0.8e-7 apart on all three axes
  // are about 1.39e-7 apart and so differ under the default tolerance.
  bool isEqualTo(const ZuGePoint3d& p, const ZuGeTol& tol = ZuGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  // Being a tolerance test, this does not suit hashing or a search for an exact match.
  bool operator==(const ZuGePoint3d& p) const { return isEqualTo(p); }

  double x = 0, y = 0, z = 0;
};

inline constexpr ZuGePoint3d ZuGePoint3d::kOrigin{0, 0, 0};
