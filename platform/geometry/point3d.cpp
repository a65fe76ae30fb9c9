/*
 * Holds the point operations that need the full matrix and plane types. Projection and conversion
 * are left to the plane, so both use its axes.
 */
#include "platform/geometry/point3d.h"

#include "platform/geometry/matrix3d.h"
#include "platform/geometry/plane.h"

ZuGePoint3d& ZuGePoint3d::transformBy(const ZuGeMatrix3d& matrix) { return *this = matrix * *this; }

ZuGePoint3d ZuGePoint3d::orthoProject(const ZuGePlane& plane) const {
  return plane.closestPointTo(*this);
}

ZuGePoint2d ZuGePoint3d::convert2d(const ZuGePlane& plane) const { return plane.paramOf(*this); }
