// Ties cloned 2-D curves to the clones of their points, and makes splines anew. Geometry without a
// clone is passed over.
#pragma once

#include "module/derive/sketches/geom_map.h"
#include "platform/model/sketches/spline2.h"

class QoxDerivedPartGeometryVisitor;

namespace QoxDerivedPartUtil {

// Gives the clones of the listed curves the clones of their ends and centres. A mirror exchanges
// the ends of arcs, which always run counter-clockwise.
void UpdateCurveKeyPoints(const GeomMapWrapper& map, const QoxGeometries& sources, bool mirrored);

// Makes the clone whole if the source is, and gives it the clones of the source's middle points.
// Points that the user put on the clone stay. The source may be null.
void UpdateCurvePointUses(const ZmoRef<QoxCurve2>& source, const ZmoRef<QoxCurve2>& clone,
                          const GeomMapWrapper& map);

// Adds a spline with the curve of `shape` to the sketch, as the clone of `source`. Null when the
// shape has no free-form curve. A source whose start has no clone is taken to be closed.
ZmoRef<QoxSpline2> CreateAndAddEachSpline(const ZmoRef<QoxCurve2>& source,
                                          const ZmoRef<QoxNode>& shape, GeomMapWrapper& map,
                                          const ZuGeMatrix2d& transform,
                                          QoxDerivedPartGeometryVisitor& visitor,
                                          const ZmoRef<QoxPlanarSketch>& sketch);

// Only a spline without handles can stand for a free-form source. Any other clone of one becomes
// ordinary geometry, listed for deletion unless it is used, and a new spline takes its place.
// Answers what stands for the source afterwards.
ZmoRef<QoxGeometry2> ReplaceOptionallySplineTypeClone(
    const ZmoRef<QoxGeometry2>& clone, const ZmoRef<QoxGeometry2>& source,
    const ZmoRef<QoxGeometry2>& shape, GeomMapWrapper& map, const ZuGeMatrix2d& transform,
    QoxDerivedPartGeometryVisitor& visitor, QoxNodeSet& nodes_to_delete);

}  // namespace QoxDerivedPartUtil
