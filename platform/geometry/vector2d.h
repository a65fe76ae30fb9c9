// A direction and a length in the plane.
#pragma once

#include <cmath>

#include "platform/geometry/tolerance.h"

class ZuGeMatrix2d;

class ZuGeVector2d {
 public:
  constexpr ZuGeVector2d() = default;
  constexpr ZuGeVector2d(double x, double y) : x(x), y(y) {}

  static const ZuGeVector2d kZero, kXAxis, kYAxis;

  constexpr ZuGeVector2d operator+(const ZuGeVector2d& v) const { return {x + v.x, y + v.y}; }
  constexpr ZuGeVector2d operator-(const ZuGeVector2d& v) const { return {x - v.x, y - v.y}; }
  constexpr ZuGeVector2d operator-() const { return {-x, -y}; }
  constexpr ZuGeVector2d operator*(double factor) const { return {x * factor, y * factor}; }
  constexpr ZuGeVector2d operator/(double divisor) const { return {x / divisor, y / divisor}; }
  friend constexpr ZuGeVector2d operator*(double factor, const ZuGeVector2d& v) {
    return v * factor;
  }
  constexpr ZuGeVector2d& operator+=(const ZuGeVector2d& v) { return *this = *this + v; }
  constexpr ZuGeVector2d& operator-=(const ZuGeVector2d& v) { return *this = *this - v; }
  constexpr ZuGeVector2d& operator*=(double factor) { return *this = *this * factor; }
  constexpr ZuGeVector2d& negate() { return *this = -*this; }

  constexpr double dotProduct(const ZuGeVector2d& v) const { return x * v.x + y * v.y; }
  // Positive when v points to the left of this vector.
  constexpr double crossProduct(const ZuGeVector2d& v) const { return x * v.y - y * v.x; }
  constexpr double lengthSqrd() const { return dotProduct(*this); }
  double length() const { return std::sqrt(lengthSqrd()); }

  // The unit vector; a vector of zero length is left as it is.
  ZuGeVector2d normal(const ZuGeTol& tol = ZuGeContext::gTol) const;
  ZuGeVector2d& normalize(const ZuGeTol& tol = ZuGeContext::gTol) { return *this = normal(tol); }
  // This vector turned a quarter turn counter-clockwise.
  constexpr ZuGeVector2d perpVector() const { return {-y, x}; }
  // The counter-clockwise angle from the x axis, in [0, 2 pi).
  double angle() const;
  // The angle between the vectors, in [0, pi].
  double angleTo(const ZuGeVector2d& v) const;

  ZuGeVector2d& rotateBy(double angle);
  ZuGeVector2d& transformBy(const ZuGeMatrix2d& matrix);

  bool isZeroLength(const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isEqualTo(const ZuGeVector2d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  // A vector of zero length is neither parallel nor perpendicular to anything.
  bool isParallelTo(const ZuGeVector2d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool isPerpendicularTo(const ZuGeVector2d& v, const ZuGeTol& tol = ZuGeContext::gTol) const;
  bool operator==(const ZuGeVector2d& v) const { return isEqualTo(v); }

  double x = 0, y = 0;
};

inline constexpr ZuGeVector2d ZuGeVector2d::kZero{0, 0};
inline constexpr ZuGeVector2d ZuGeVector2d::kXAxis{1, 0};
inline constexpr ZuGeVector2d ZuGeVector2d::kYAxis{0, 1};
