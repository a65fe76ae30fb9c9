// An affine transform of space: 4 x 4, by rows, with the translation in the last column.
// In a * b, b is applied first.
#pragma once

#include "platform/geometry/point3d.h"

class ZuGeMatrix3d {
 public:
  static const ZuGeMatrix3d kIdentity;

  static ZuGeMatrix3d translation(const ZuGeVector3d& offset);
  static ZuGeMatrix3d rotation(double angle, const ZuGeVector3d& axis,
                               const ZuGePoint3d& center = {});
  static ZuGeMatrix3d scaling(double factor, const ZuGePoint3d& center = {});
  static ZuGeMatrix3d mirroring(const ZuGePlane& plane);
  // Flattens space onto the plane, along a direction that must not lie in it.
  static ZuGeMatrix3d projection(const ZuGePlane& plane, const ZuGeVector3d& direction);
  // Takes (x, y, 0) to the plane's point of those coordinates, and z to its normal.
  static ZuGeMatrix3d planeToWorld(const ZuGePlane& plane);
  // The transform that takes the origin and the axes to those given.
  static ZuGeMatrix3d coordSystem(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                                  const ZuGeVector3d& y_axis, const ZuGeVector3d& z_axis);

  ZuGeMatrix3d& setToTranslation(const ZuGeVector3d& offset) { return *this = translation(offset); }
  ZuGeMatrix3d& setCoordSystem(const ZuGePoint3d& origin, const ZuGeVector3d& x_axis,
                               const ZuGeVector3d& y_axis, const ZuGeVector3d& z_axis) {
    return *this = coordSystem(origin, x_axis, y_axis, z_axis);
  }
  void getCoordSystem(ZuGePoint3d& origin, ZuGeVector3d& x_axis, ZuGeVector3d& y_axis,
                      ZuGeVector3d& z_axis) const;
  ZuGePoint3d origin() const { return {entry[0][3], entry[1][3], entry[2][3]}; }
  ZuGeVector3d axis(int column) const {
    return {entry[0][column], entry[1][column], entry[2][column]};
  }

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }
  ZuGeMatrix3d operator*(const ZuGeMatrix3d& first) const;
  ZuGePoint3d operator*(const ZuGePoint3d& point) const;
  ZuGeVector3d operator*(const ZuGeVector3d& vector) const;

  // Negative for a transform that mirrors.
  double det() const;
  // The identity for a singular transform.
  ZuGeMatrix3d inverse() const;
  // The length of the longest transformed axis; never negative.
  double scale() const;

  bool isSingular(const ZuGeTol& tol = ZuGeContext::gTol) const;
  // True when shapes keep their proportions: moves, turns, mirrors and uniform scales.
  bool isConformal(const ZuGeTol& tol = ZuGeContext::gTol) const;
  // True for moves and turns only.
  bool isRigid(const ZuGeTol& tol = ZuGeContext::gTol) const;

  // Exact, entry by entry; isEqualTo allows for rounding.
  bool operator==(const ZuGeMatrix3d&) const = default;
  bool isEqualTo(const ZuGeMatrix3d& other, const ZuGeTol& tol = ZuGeContext::gTol) const;

  double entry[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

inline constexpr ZuGeMatrix3d ZuGeMatrix3d::kIdentity{};
