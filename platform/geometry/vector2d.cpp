/*
 * Measures, turns and compares plane vectors. The comparisons rest on isZeroLength and normal, so
 * one tolerance decides both what counts as zero and what counts as aligned.
 */
#include "platform/geometry/vector2d.h"

#include <numbers>

#include "platform/geometry/matrix2d.h"

ZuGeVector2d ZuGeVector2d::normal(const ZuGeTol& tol) const {
  return isZeroLength(tol) ? *this : *this / length();
}

double ZuGeVector2d::angle() const {
  const double signed_angle = std::atan2(y, x);
  // atan2 answers from -pi to pi, so (0, -1) gives -pi/2 and becomes 3 pi/2.
  return signed_angle < 0 ? signed_angle + 2 * std::numbers::pi : signed_angle;
}

double ZuGeVector2d::angleTo(const ZuGeVector2d& v) const {
  // The absolute value drops the direction of turn. Neither vector needs to be unit, as their
  // lengths scale both arguments alike.
  return std::atan2(std::abs(crossProduct(v)), dotProduct(v));
}

ZuGeVector2d& ZuGeVector2d::rotateBy(double angle) {
  return *this = *this * std::cos(angle) + perpVector() * std::sin(angle);
}

ZuGeVector2d& ZuGeVector2d::transformBy(const ZuGeMatrix2d& matrix) {
  return *this = matrix * *this;
}

bool ZuGeVector2d::isZeroLength(const ZuGeTol& tol) const { return length() <= tol.equalVector(); }

bool ZuGeVector2d::isEqualTo(const ZuGeVector2d& v, const ZuGeTol& tol) const {
  return (*this - v).isZeroLength(tol);
}

bool ZuGeVector2d::isParallelTo(const ZuGeVector2d& v, const ZuGeTol& tol) const {
  return isPerpendicularTo(v.perpVector(), tol);
}

bool ZuGeVector2d::isPerpendicularTo(const ZuGeVector2d& v, const ZuGeTol& tol) const {
  // Without this test a zero vector would have a zero dot product and pass as perpendicular.
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return std::abs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}
