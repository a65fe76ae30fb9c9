// A position in the plane.
#pragma once

#include "platform/geometry/vector2d.h"

// Positions and displacements are separate types: subtracting two points gives a vector, and only
// a vector can be added to a point.
class ZuGePoint2d {
 public:
  constexpr ZuGePoint2d() = default;
  constexpr ZuGePoint2d(double x, double y) : x(x), y(y) {}

  static const ZuGePoint2d kOrigin;

  constexpr ZuGePoint2d operator+(const ZuGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr ZuGePoint2d operator-(const ZuGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr ZuGeVector2d operator-(const ZuGePoint2d& p) const { return {x - p.x, y - p.y}; }
  constexpr ZuGePoint2d& operator+=(const ZuGeVector2d& v) { return *this = *this + v; }
  constexpr ZuGePoint2d& operator-=(const ZuGeVector2d& v) { return *this = *this - v; }
  constexpr ZuGeVector2d asVector() const { return {x, y}; }

  double distanceTo(const ZuGePoint2d& p) const { return (*this - p).length(); }
  ZuGePoint2d& transformBy(const ZuGeMatrix2d& matrix);

  // The limit itself counts as equal. Equality does not chain: at x = 0, 0.8e-7 and 1.6e-7 each
  // neighbour matches under the default 1e-7, but the ends do not.
  bool isEqualTo(const ZuGePoint2d& p, const ZuGeTol& tol = ZuGeContext::gTol) const {
    return distanceTo(p) <= tol.equalPoint();
  }
  bool operator==(const ZuGePoint2d& p) const { return isEqualTo(p); }

  double x = 0, y = 0;
};

// Defined after the class because a constexpr member of its own type needs the complete type.
inline constexpr ZuGePoint2d ZuGePoint2d::kOrigin{0, 0};
