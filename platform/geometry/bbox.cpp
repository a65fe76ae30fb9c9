/*
 * Combines, compares and transforms boxes, treating the empty box apart, since its inverted
 * corners would spoil the arithmetic.
 */
#include "platform/geometry/bbox.h"

#include <algorithm>

#include "platform/geometry/matrix3d.h"

std::array<ZuGePoint3d, 8> BBox::Corners() const {
  std::array<ZuGePoint3d, 8> corners;
  // Index 5, for example, takes the maximum in x and z and the minimum in y.
  for (size_t i = 0; i < corners.size(); ++i)
    corners[i] = {i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z};
  return corners;
}

bool BBox::Contains(const ZuGePoint3d& point, const ZuGeTol& tol) const {
  return Overlaps({point, point}, tol);
}

bool BBox::Overlaps(const BBox& other, const ZuGeTol& tol) const {
  if (IsEmpty() || other.IsEmpty()) return false;
  for (int axis = 0; axis < 3; ++axis) {
    // The gap is negative where the ranges overlap; a single axis with a real gap parts the boxes.
    const double gap = std::max(min[axis] - other.max[axis], other.min[axis] - max[axis]);
    if (gap > tol.equalPoint()) return false;
  }
  return true;
}

void BBox::Extend(const ZuGePoint3d& point) { Extend(BBox(point, point)); }

void BBox::Extend(const BBox& other) {
  if (other.IsEmpty()) return;
  // IsEmpty looks at x alone, so whatever an empty box holds in y and z must not be merged.
  if (IsEmpty()) *this = other;
  min = {std::min(min.x, other.min.x), std::min(min.y, other.min.y), std::min(min.z, other.min.z)};
  max = {std::max(max.x, other.max.x), std::max(max.y, other.max.y), std::max(max.z, other.max.z)};
}

void BBox::Grow(const ZuGeVector3d& margin) {
  // A margin could otherwise make an empty box real: x from 1 to 0, grown by 1, would run from 0
  // to 1.
  if (IsEmpty()) return;
  min -= margin;
  max += margin;
}

BBox BBox::TransformBy(const ZuGeMatrix3d& matrix) const {
  if (IsEmpty()) return *this;
  BBox result;
  for (const ZuGePoint3d& corner : Corners()) result.Extend(matrix * corner);
  return result;
}
