// Gives existing geometry the value of other geometry under a transform. A null source, or a target
// of the wrong kind, changes nothing.
#pragma once

#include "platform/geometry/matrix2d.h"
#include "platform/geometry/matrix3d.h"
#include "platform/storage/ref.h"

class QoxArc2;
class QoxEllipticArc2;
class QoxFreeformCurve2;
class QoxGeometry3;
class QoxLine2;
class QoxPoint2;
class QoxRigidSetInstance2;
class QoxSpline2;

namespace QoxDerivedUtil {

// From the coordinates of a sketch at `source_placement` to those of one at `target_placement`,
// when `derive` takes the plane of the first onto that of the second.
ZuGeMatrix2d Get2dSketchTransform(const ZuGeMatrix3d& source_placement, const ZuGeMatrix3d& derive,
                                  const ZuGeMatrix3d& target_placement);

void ProcessPoint2d(const ZmoRef<QoxPoint2>& target, const ZmoRef<QoxPoint2>& source,
                    const ZuGeMatrix2d& transform);
// The placement of the source under the transform; the definition stays the clone's.
void ProcessRigidSetInstance2d(const ZmoRef<QoxRigidSetInstance2>& target,
                               const ZmoRef<QoxRigidSetInstance2>& source,
                               const ZuGeMatrix2d& transform);
void ProcessLine2d(const ZmoRef<QoxLine2>& target, const ZmoRef<QoxLine2>& source,
                   const ZuGeMatrix2d& transform);
// These two leave the target centred on the source's own point, for UpdateCurveKeyPoints to put
// right. CopyShape does the rest of their work.
void ProcessArc2d(const ZmoRef<QoxArc2>& target, const ZmoRef<QoxArc2>& source,
                  const ZuGeMatrix2d& transform);
void ProcessEllipticArc2d(const ZmoRef<QoxEllipticArc2>& target,
                          const ZmoRef<QoxEllipticArc2>& source, const ZuGeMatrix2d& transform);
void CopyShape(const ZmoRef<QoxArc2>& target, const ZmoRef<QoxArc2>& source,
               const ZuGeMatrix2d& transform);
void CopyShape(const ZmoRef<QoxEllipticArc2>& target, const ZmoRef<QoxEllipticArc2>& source,
               const ZuGeMatrix2d& transform);
// From a spline, a reference spline or an offset curve. The target becomes reference geometry, and
// is left alone when the source has no curve.
void ProcessSpline2d(const ZmoRef<QoxSpline2>& target, const ZmoRef<QoxFreeformCurve2>& source,
                     const ZuGeMatrix2d& transform);
inline constexpr auto& ProcessRefSpline2d = ProcessSpline2d;
inline constexpr auto& ProcessOffsetCurve2d = ProcessSpline2d;

// A plane is transformed by its origin and axes. The identity does not touch the geometry.
void TransformGeometry(const ZmoRef<QoxGeometry3>& geometry, const ZuGeMatrix3d& transform);

// A plane, an axis or a point that already matches is not edited; if only the size at which a plane
// or an axis is drawn has changed, the host is told. False when the kinds do not fit.
bool SetWorkGeomToMatchBase(const ZmoRef<QoxGeometry3>& base, const ZmoRef<QoxGeometry3>& target,
                            const ZuGeMatrix3d& transform);

}  // namespace QoxDerivedUtil
