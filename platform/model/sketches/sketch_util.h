// Starting sketches and work geometry, and drawing the common figures.
#pragma once

#include <array>

#include "platform/geometry/plane.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/sketches/arc2.h"
#include "platform/model/sketches/line2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"

namespace QoxSketchUtil {

// The new node comes last in the browser. A sketch has the coordinates of its plane.
ZmoRef<QoxPlanarSketch> NewSketch(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane = {});
ZmoRef<QoxAssemblySketch> NewAssemblySketch(const ZmoRef<QoxFragment>& fragment,
                                            const ZuGePlane& plane = {});
ZmoRef<QoxSketch3d> NewSketch3d(const ZmoRef<QoxFragment>& fragment);

ZmoRef<QoxPlane> NewWorkPlane(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane);
ZmoRef<QoxLine3> NewWorkAxis(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& root,
                             const ZuGeVector3d& direction);
ZmoRef<QoxPoint3> NewWorkPoint(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& point);

// The sketch's point at that position; a new one when it has none.
ZmoRef<QoxPoint2> PointAt(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& position);
ZmoRef<QoxPoint3> PointAt(const ZmoRef<QoxSketch3d>& sketch, const ZuGePoint3d& position);

// The figures share the points that the sketch already has at their ends and centres.
// Repeat the first corner to close the chain.
std::vector<ZmoRef<QoxLine2>> AddLines(const ZmoRef<QoxPlanarSketch>& sketch,
                                       const std::vector<ZuGePoint2d>& corners);
std::vector<ZmoRef<QoxLine3>> AddLines(const ZmoRef<QoxSketch3d>& sketch,
                                       const std::vector<ZuGePoint3d>& corners);
// Counter-clockwise from the low corner.
std::vector<ZmoRef<QoxLine2>> AddRectangle(const ZmoRef<QoxPlanarSketch>& sketch,
                                           const ZuGePoint2d& low, const ZuGePoint2d& high);
ZmoRef<QoxArc2> AddCircle(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& center,
                          double radius);
// Counter-clockwise from start to end.
ZmoRef<QoxArc2> AddArc(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& center,
                       const ZuGePoint2d& start, const ZuGePoint2d& end);

}  // namespace QoxSketchUtil

namespace QoxSketchUtil3d {

// Whether any of its geometry was drawn, and not taken over from elsewhere.
bool HasSketchedGeometry(const ZmoRef<QoxSketch3d>& sketch);
// The corners of the rectangle in the plane that covers the projection of a box that is not empty.
// Bits 0 and 1 of the index choose the high end of the plane's x and y axes.
std::array<ZuGePoint3d, 4> ProjectBBoxToPlane(const BBox& box, const ZuGePlane& plane);

}  // namespace QoxSketchUtil3d
