// Curves made from other curves, and measures that hold only in the plane or only in space.
#pragma once

#include <optional>

#include "platform/geometry/bbox.h"
#include "platform/geometry/nurb_curve.h"

namespace ZuGe {

// The same kind of curve in space: (x, y) becomes placement * (x, y, 0).
std::unique_ptr<ZuGeCurve3d> ToSpace(const ZuGeCurve2d& curve, const ZuGeMatrix3d& placement);

// The curve's shadow on the plane, cast along the direction.
std::unique_ptr<ZuGeCurve3d> Project(const ZuGeCurve3d& curve, const ZuGePlane& plane,
                                     const ZuGeVector3d& direction);

// A spline that follows the curve at the distance: on its left, or on its right when negative.
std::optional<ZuGeNurbCurve2d> Offset(const ZuGeCurve2d& curve, double distance);

// The area that the ray from the origin sweeps along the curve, positive counter-clockwise. Summed
// round a closed loop, it is the area inside.
double SweptArea(const ZuGeCurve2d& curve);

// The box around closely spaced points of a bounded curve.
BBox SampledBox(const ZuGeCurve3d& curve);

}  // namespace ZuGe
