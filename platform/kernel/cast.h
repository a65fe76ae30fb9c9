// Casting profiles onto a body: which faces they fall on, seen from their plane along its normal.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/bbox.h"
#include "platform/geometry/plane.h"
#include "platform/kernel/entity.h"

struct ObxCast {
  // Those that the profiles meet first, and within the reach.
  std::vector<ObxFACE> faces;
  // One in each patch of the body that they meet first, however far away.
  std::vector<ZuGePoint3d> points;
};

namespace obx {

// Tight, in the coordinates of the plane; z is the distance in front of it.
BBox get_body_bounding_box(const ObxBODY& body, const ZuGePlane& plane);
// How far a profile must be swept from the plane, either way, to pass right through the body.
double EvaluateExtrudeDist(const ZuGePlane& plane, const ObxBODY& body);

// `prisms` are the profiles, swept right through the blank.
WyxResult find_intersecting_faces_raycast(const ObxBODY& blank, const ObxBODY& prisms,
                                          const ZuGePlane& plane, double reach, ObxCast& cast);
// Leaves of the prisms what lies both in `skin` and at a point of the cast. Consumes the skin.
WyxResult build_intersection_emboss_body(const ObxCast& cast, const ObxBODY& prisms,
                                         const ObxBODY& skin);

}  // namespace obx
