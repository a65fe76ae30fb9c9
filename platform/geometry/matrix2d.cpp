/*
 * Builds and combines plane transforms by columns: the images of the two axes and of the origin.
 * The factories and the product go through coordSystem, which writes the bottom row afresh, and
 * the operators on points and vectors read the upper two rows alone.
 */
#include "platform/geometry/matrix2d.h"

#include <algorithm>

ZuGeMatrix2d ZuGeMatrix2d::coordSystem(const ZuGePoint2d& origin, const ZuGeVector2d& x_axis,
                                       const ZuGeVector2d& y_axis) {
  return {{{x_axis.x, y_axis.x, origin.x}, {x_axis.y, y_axis.y, origin.y}, {0, 0, 1}}};
}

ZuGeMatrix2d ZuGeMatrix2d::translation(const ZuGeVector2d& offset) {
  return coordSystem(ZuGePoint2d::kOrigin + offset, ZuGeVector2d::kXAxis, ZuGeVector2d::kYAxis);
}

ZuGeMatrix2d ZuGeMatrix2d::rotation(double angle, const ZuGePoint2d& center) {
  const ZuGeVector2d x_axis(std::cos(angle), std::sin(angle));
  // The right factor acts first and moves the center to the origin; the left one turns and moves
  // it back. A quarter turn about (1, 0) takes (2, 0) to (1, 0), then to (1, 1).
  return coordSystem(center, x_axis, x_axis.perpVector()) * translation(-center.asVector());
}

ZuGeMatrix2d ZuGeMatrix2d::scaling(double factor, const ZuGePoint2d& center) {
  return coordSystem(center, {factor, 0}, {0, factor}) * translation(-center.asVector());
}

void ZuGeMatrix2d::getCoordSystem(ZuGePoint2d& origin, ZuGeVector2d& x_axis,
                                  ZuGeVector2d& y_axis) const {
  origin = this->origin();
  x_axis = axis(0);
  y_axis = axis(1);
}

ZuGeMatrix2d ZuGeMatrix2d::operator*(const ZuGeMatrix2d& first) const {
  // The columns of a product are the columns of `first`, carried on by this transform. The origin
  // is a point and so picks up this translation, while the axes do not.
  return coordSystem(*this * first.origin(), *this * first.axis(0), *this * first.axis(1));
}

ZuGePoint2d ZuGeMatrix2d::operator*(const ZuGePoint2d& point) const {
  return origin() + *this * point.asVector();
}

ZuGeVector2d ZuGeMatrix2d::operator*(const ZuGeVector2d& vector) const {
  return axis(0) * vector.x + axis(1) * vector.y;
}

ZuGeMatrix2d ZuGeMatrix2d::inverse() const {
  const double area = det();
  // Tests for exact zero, so a nearly flat transform is still inverted, with large entries. A
  // caller who must tell this fallback from a true inverse has to check det().
  if (area == 0) return kIdentity;
  const ZuGeMatrix2d linear = coordSystem({}, ZuGeVector2d(entry[1][1], -entry[1][0]) / area,
                                          ZuGeVector2d(-entry[0][1], entry[0][0]) / area);
  // The translation was applied last, so it is undone first.
  return linear * translation(-origin().asVector());
}

// A sheared vector can grow by more than this: with axes (1, 0) and (1, 1) the scale is 1.41, yet
// (1, 1) becomes (2, 1), a growth of 1.58.
double ZuGeMatrix2d::scale() const { return std::max(axis(0).length(), axis(1).length()); }

bool ZuGeMatrix2d::isEqualTo(const ZuGeMatrix2d& other, const ZuGeTol& tol) const {
  return origin().isEqualTo(other.origin(), tol) && axis(0).isEqualTo(other.axis(0), tol) &&
         axis(1).isEqualTo(other.axis(1), tol);
}
