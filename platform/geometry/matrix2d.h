// An affine transform of the plane: 3 x 3, by rows, with the translation in the last column.
// In a * b, b is applied first.
#pragma once

#include "platform/geometry/point2d.h"

class ZuGeMatrix2d {
 public:
  static const ZuGeMatrix2d kIdentity;

  static ZuGeMatrix2d translation(const ZuGeVector2d& offset);
  static ZuGeMatrix2d rotation(double angle, const ZuGePoint2d& center = {});
  static ZuGeMatrix2d scaling(double factor, const ZuGePoint2d& center = {});
  // The transform that takes the origin and the axes to those given.
  static ZuGeMatrix2d coordSystem(const ZuGePoint2d& origin, const ZuGeVector2d& x_axis,
                                  const ZuGeVector2d& y_axis);

  ZuGeMatrix2d& setToTranslation(const ZuGeVector2d& offset) { return *this = translation(offset); }
  ZuGeMatrix2d& setToScaling(double factor, const ZuGePoint2d& center = {}) {
    return *this = scaling(factor, center);
  }
  void getCoordSystem(ZuGePoint2d& origin, ZuGeVector2d& x_axis, ZuGeVector2d& y_axis) const;
  ZuGePoint2d origin() const { return {entry[0][2], entry[1][2]}; }
  ZuGeVector2d axis(int column) const { return {entry[0][column], entry[1][column]}; }

  double operator()(int row, int column) const { return entry[row][column]; }
  double& operator()(int row, int column) { return entry[row][column]; }
  ZuGeMatrix2d operator*(const ZuGeMatrix2d& first) const;
  ZuGePoint2d operator*(const ZuGePoint2d& point) const;
  ZuGeVector2d operator*(const ZuGeVector2d& vector) const;

  double det() const { return axis(0).crossProduct(axis(1)); }
  // The identity for a transform that has no inverse.
  ZuGeMatrix2d inverse() const;
  // The length of the longer transformed axis; never negative.
  double scale() const;

  // Exact, entry by entry; isEqualTo allows for rounding.
  bool operator==(const ZuGeMatrix2d&) const = default;
  bool isEqualTo(const ZuGeMatrix2d& other, const ZuGeTol& tol = ZuGeContext::gTol) const;

  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
};

inline constexpr ZuGeMatrix2d ZuGeMatrix2d::kIdentity{};
