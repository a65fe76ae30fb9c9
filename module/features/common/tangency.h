// Where a sketch touches the face that it is wrapped onto.
#pragma once

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/flat_map.h"

namespace QoxDecalUtil {

// Whether the face may look the other way than the sketch.
enum class Opposite { kRefused, kAllowed };

// True when the sketch is parallel to a tangent plane of the face, which must be a plane, cylinder
// or cone. It is then pinned on the line of contact, level with `hint`.
bool IsFaceTangentToSketch(const ObxFACE& face, const ZuGeVector3d& normal,
                           const ZuGeMatrix3d& sketch_to_model, const ZuGePoint2d& hint,
                           ObxFlatPlacement& placement, Opposite opposite = Opposite::kRefused);

}  // namespace QoxDecalUtil
