// An axis-aligned box. A new box is empty, and grows to hold what it is extended by.
#pragma once

#include <array>
#include <cfloat>

#include "platform/geometry/point3d.h"

class BBox {
 public:
  constexpr BBox() = default;
  constexpr BBox(const ZuGePoint3d& min, const ZuGePoint3d& max) : min(min), max(max) {}

  constexpr bool IsEmpty() const { return min.x > max.x; }
  // From the minimum corner to the maximum; zero for an empty box.
  ZuGeVector3d Diagonal() const { return IsEmpty() ? ZuGeVector3d::kZero : max - min; }
  // The origin for an empty box.
  ZuGePoint3d Center() const { return IsEmpty() ? ZuGePoint3d::kOrigin : min + Diagonal() / 2; }
  // Bits 0, 1 and 2 of the index choose the maximum in x, y and z.
  std::array<ZuGePoint3d, 8> Corners() const;

  bool Contains(const ZuGePoint3d& point, const ZuGeTol& tol = ZuGeContext::gTol) const;
  // Boxes that only touch overlap.
  bool Overlaps(const BBox& other, const ZuGeTol& tol = ZuGeContext::gTol) const;

  void Extend(const ZuGePoint3d& point);
  void Extend(const BBox& other);
  // Moves every side outward; an empty box stays empty.
  void Grow(const ZuGeVector3d& margin);
  // The box around this one's transformed corners.
  [[nodiscard]] BBox TransformBy(const ZuGeMatrix3d& matrix) const;

  bool operator==(const BBox&) const = default;

  ZuGePoint3d min{DBL_MAX, DBL_MAX, DBL_MAX};
  ZuGePoint3d max{-DBL_MAX, -DBL_MAX, -DBL_MAX};
};
