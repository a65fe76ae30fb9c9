// Where points, rays and edges lie in relation to entities.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tolerances.h"

enum class ObxContainment { kUnknown = 0, kInside = 1, kBoundary = 2, kOutside = 3 };

struct ObxRayHit {
  ObxFACE face;
  ZuGePoint3d point;
  double distance;
};

namespace obx {

// On its faces, edges or vertices, also for a point inside a solid.
std::optional<ZuGePoint3d> find_nearest_point_on_entity(const ObxENTITY& entity,
                                                        const ZuGePoint3d& point);
// The point of the entity that lies farthest in the direction.
std::optional<ZuGePoint3d> get_entity_extrema(const ObxENTITY& entity,
                                              const ZuGeVector3d& direction);

// How far the point lies from the face, and the face's point nearest to it: within the face's
// edges, or with `whole_surface` anywhere on the surface that it lies on. Fails for a null face,
// and where no nearest point can be found.
WyxResult face_point_distance(const ObxFACE& face, const ZuGePoint3d& point, ZuGePoint3d& nearest,
                              double& distance, bool whole_surface = false);

// A point off the face's surface is outside.
ObxContainment point_in_face(const ZuGePoint3d& point, const ObxFACE& face);
// Only solids have an inside.
ObxContainment point_in_body(const ZuGePoint3d& point, const ObxBODY& body);
// The first face under `entity` that holds the point.
ObxFACE find_face_at_point(const ObxENTITY& entity, const ZuGePoint3d& point);

// Where the ray meets the faces of the entity, nearest first. A face that it starts on counts.
std::vector<ObxRayHit> ray_test_entity(const ObxENTITY& entity, const ZuGePoint3d& origin,
                                       const ZuGeVector3d& direction,
                                       double tolerance = get_distance_tolerance());
// The single points in which the edge meets the face.
std::vector<ZuGePoint3d> intersect_Edge_Face(const ObxEDGE& edge, const ObxFACE& face);

}  // namespace obx
