// Bodies made from numbers. Their faces have no names yet, and always come in the same order.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/bbox.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

// Fails for a box that is empty or flat.
WyxResult make_bbox_body(const BBox& box, ObxBODY& body, const ObxPartition& partition);
// `height` runs from the centre of the base to that of the top.
WyxResult make_cylinder(const ZuGePoint3d& base, const ZuGeVector3d& height, double radius,
                        ObxBODY& body, const ObxPartition& partition);
WyxResult make_sphere(const ZuGePoint3d& center, double radius, ObxBODY& body,
                      const ObxPartition& partition);
// A frustum from `base_radius` at the base to `top_radius` at the top; either may be 0.
WyxResult make_cone(const ZuGePoint3d& base, const ZuGeVector3d& height, double base_radius,
                    double top_radius, ObxBODY& body, const ObxPartition& partition);
// A ring about `axis` through `center`; the tube's radius is the minor one.
WyxResult make_torus(const ZuGePoint3d& center, const ZuGeVector3d& axis, double major_radius,
                     double minor_radius, ObxBODY& body, const ObxPartition& partition);
// A wire; closed when the last point is the first.
WyxResult make_polyline(const std::vector<ZuGePoint3d>& points, ObxBODY& body,
                        const ObxPartition& partition);
// A flat sheet, facing the side from which the corners run counter-clockwise.
WyxResult make_polygon(const std::vector<ZuGePoint3d>& corners, ObxBODY& body,
                       const ObxPartition& partition);

}  // namespace obx
