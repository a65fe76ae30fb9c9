/*
 * Describes the geometry types as lists of fields, so that the order of members here is their
 * order in the file. Points and vectors go by coordinate, matrices as their entry array and a box
 * as two points, each passing through ZmoFields again.
 */
#include "platform/storage/geometry_fields.h"

#include "platform/geometry/bbox.h"
#include "platform/geometry/matrix2d.h"
#include "platform/geometry/matrix3d.h"
#include "platform/geometry/plane.h"
#include "platform/storage/fields.h"

namespace {

// A fold over the comma runs from left to right, which keeps the stored order fixed.
template <typename... Members>
void Each(ZmoFields& f, Members&... members) {
  (f(members), ...);
}

}  // namespace

void ZmoFieldsOf(ZmoFields& f, ZuGePoint2d& point) { Each(f, point.x, point.y); }
void ZmoFieldsOf(ZmoFields& f, ZuGePoint3d& point) { Each(f, point.x, point.y, point.z); }
void ZmoFieldsOf(ZmoFields& f, ZuGeVector2d& vector) { Each(f, vector.x, vector.y); }
void ZmoFieldsOf(ZmoFields& f, ZuGeVector3d& vector) { Each(f, vector.x, vector.y, vector.z); }
void ZmoFieldsOf(ZmoFields& f, ZuGeMatrix2d& matrix) { f(matrix.entry); }
void ZmoFieldsOf(ZmoFields& f, ZuGeMatrix3d& matrix) { f(matrix.entry); }
void ZmoFieldsOf(ZmoFields& f, BBox& box) { Each(f, box.min, box.max); }

void ZmoFieldsOf(ZmoFields& f, ZuGePlane& plane) {
  ZuGePoint3d origin = plane.pointOnPlane();
  ZuGeVector3d x_axis = plane.xAxis();
  ZuGeVector3d y_axis = plane.yAxis();
  Each(f, origin, x_axis, y_axis);
  // The plane is rebuilt on reading only, so saving leaves it untouched.
  if (f.IsReading()) plane = ZuGePlane::fromExactAxes(origin, x_axis, y_axis);
}
