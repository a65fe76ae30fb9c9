/*
 * Measures, projects, turns and compares vectors in space. Directions are compared after normal
 * has made them unit, so the tolerance acts as an angle and length has no influence. Projection is
 * the base for perpVector, which gives planes their x axis.
 */
#include "platform/geometry/vector3d.h"

#include <numbers>

#include "platform/geometry/matrix3d.h"

ZuGeVector3d ZuGeVector3d::normal(const ZuGeTol& tol) const {
  return isZeroLength(tol) ? *this : *this / length();
}

ZuGeVector3d ZuGeVector3d::perpVector() const {
  // The axis after the dominant one is at least 45 degrees away. The bias keeps rounding noise
  // from changing the choice for the common diagonal directions.
  constexpr double kBias = 1.001;
  const double ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
  // For (1, 1, 1) the bias settles the tie for z, so the seed is x. A zero vector also takes this
  // first branch and gets the x axis.
  const ZuGeVector3d& seed = az * kBias >= ax && az * kBias >= ay ? kXAxis
                             : ax * kBias >= ay                   ? kYAxis
                                                                  : kZAxis;
  return seed.orthoProject(*this).normal();
}

ZuGeVector3d ZuGeVector3d::orthoProject(const ZuGeVector3d& plane_normal) const {
  const ZuGeVector3d unit = plane_normal.normal();
  // The normal may have any length above the tolerance, since it is made unit first: (3, 4, 5)
  // against (0, 0, 2) leaves (3, 4, 0).
  return *this - unit * dotProduct(unit);
}

double ZuGeVector3d::angleTo(const ZuGeVector3d& v) const {
  return std::atan2(crossProduct(v).length(), dotProduct(v));
}

double ZuGeVector3d::angleTo(const ZuGeVector3d& v, const ZuGeVector3d& axis) const {
  const double angle = angleTo(v);
  // The cross product points against the axis when the turn is clockwise. From x to -y about z the
  // plain angle is pi/2, and the answer is 3 pi/2. Only the sign is used, so the axis need not be
  // unit.
  return crossProduct(v).dotProduct(axis) < 0 ? 2 * std::numbers::pi - angle : angle;
}

ZuGeVector3d& ZuGeVector3d::rotateBy(double angle, const ZuGeVector3d& axis) {
  const ZuGeVector3d unit = axis.normal();
  const ZuGeVector3d along = unit * dotProduct(unit);
  // The part along the axis stays and only the rest turns. The cross product can take the whole
  // vector because the part along the axis adds nothing to it.
  return *this =
             along + (*this - along) * std::cos(angle) + unit.crossProduct(*this) * std::sin(angle);
}

ZuGeVector3d& ZuGeVector3d::transformBy(const ZuGeMatrix3d& matrix) {
  return *this = matrix * *this;
}

bool ZuGeVector3d::isZeroLength(const ZuGeTol& tol) const { return length() <= tol.equalVector(); }

bool ZuGeVector3d::isEqualTo(const ZuGeVector3d& v, const ZuGeTol& tol) const {
  return (*this - v).isZeroLength(tol);
}

bool ZuGeVector3d::isParallelTo(const ZuGeVector3d& v, const ZuGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  // The cross product of unit vectors has the sine of their angle as its length, so opposite
  // vectors count as parallel too.
  return normal(tol).crossProduct(v.normal(tol)).isZeroLength(tol);
}

bool ZuGeVector3d::isCodirectionalTo(const ZuGeVector3d& v, const ZuGeTol& tol) const {
  return isParallelTo(v, tol) && dotProduct(v) > 0;
}

bool ZuGeVector3d::isPerpendicularTo(const ZuGeVector3d& v, const ZuGeTol& tol) const {
  if (isZeroLength(tol) || v.isZeroLength(tol)) return false;
  return std::abs(normal(tol).dotProduct(v.normal(tol))) <= tol.equalVector();
}
