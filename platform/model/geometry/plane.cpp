/*
 * Stores a work plane, adds it to the check sum by sample points, and makes the null plane that
 * stands for one that could not be placed.
 */
#include "platform/model/geometry/plane.h"

#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPlane, "{0588D533-F4AD-4DBA-9933-D5EE9086464B}");

void QoxPlane::Fields(ZmoFields& f) { f(plane_); }

void QoxPlane::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

void QoxPlane::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry3::AddToCheckSum(sum);
  // The points at (0, 0), (1, 0) and (0, 1) capture the origin and both axes, so turning the plane
  // about its own normal changes the sum as well.
  for (const ZuGePoint2d corner : {ZuGePoint2d(0, 0), {1, 0}, {0, 1}})
    AddPoint(sum, plane_.evalPoint(corner));
}

ZmoRef<QoxPlane> QoxPlane::Unresolved(const ZmoRef<QoxFragment>& fragment) {
  // Zero axes give a normal of zero length, which is the test that IsNull makes.
  return Zmo::New<QoxPlane>(fragment, fragment, ZuGePlane::fromExactAxes({}, {}, {}));
}
