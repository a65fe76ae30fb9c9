/*
 * Places the dimension that shows a thickness on a face. AnchorOn picks a point, an outward
 * direction and the normal of the plane to draw in, and ThicknessDimension sets the two end points
 * from there along that direction. Without a usable anchor only the parameter is filled in.
 */
#include "module/features/common/thickness_dimension.h"

#include <ranges>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"

namespace {

struct Anchor {
  ZuGePoint3d point;
  ZuGeVector3d outward;
  ZuGeVector3d plane_normal;
};

// The first edge may shrink to the apex, where there is no normal.
std::optional<Anchor> AnchorOnCone(const ObxFACE& face, const ZuGeVector3d& axis) {
  const std::vector<ObxEDGE> edges = obx::get_all_edges(face);
  for (const ObxEDGE& edge : edges | std::views::take(2)) {
    const ZuGePoint3d point = obx::edge_mid_position(edge);
    const ZuGeVector3d normal = obx::face_normal(face, point);
    if (!normal.isZeroLength()) return Anchor{point, normal, axis.crossProduct(normal)};
  }
  return std::nullopt;
}

std::optional<Anchor> AnchorOn(const ObxFACE& face) {
  if (const auto torus = obx::get_def_torus(face)) {
    const ZuGeVector3d outward = torus->reference.normal();
    // This is the point on the outer equator: 12 from the centre for radii of 10 and 2.
    return Anchor{torus->center + outward * (torus->major_radius + torus->minor_radius), outward,
                  torus->axis};
  }
  if (const auto sphere = obx::get_def_sphere(face)) {
    const ZuGeVector3d outward = sphere->axis.perpVector();
    return Anchor{sphere->center + outward * sphere->radius, outward, sphere->axis};
  }
  if (const auto cone = obx::get_def_cone(face)) return AnchorOnCone(face, cone->axis);

  const auto boundary = obx::get_point_on_face_boundary(face);
  if (!boundary) return std::nullopt;
  const ZuGeVector3d normal = obx::face_normal(face, boundary->point);
  // The drawing plane holds the face normal and the direction of the boundary edge.
  return Anchor{boundary->point, normal,
                normal.crossProduct(obx::get_edge_direction_on_face_boundary(face, *boundary))};
}

}  // namespace

QoxFeatureDimInfo ThicknessDimension(const ObxFACE& face, const ZmoRef<QoxReal>& thickness,
                                     QoxOffsetType type) {
  QoxFeatureDimInfo dimension{.parameter = thickness};
  const auto anchor = thickness->IsInternalParameter() ? std::nullopt : AnchorOn(face);
  if (!anchor || anchor->plane_normal.isZeroLength()) return dimension;

  // For a thickness of 4, kBothWays puts the ends at 2 and -2 along `outward`, kOutward at 4 and
  // 0, and kInward at 0 and -4. The first of them is also the origin of the drawing plane.
  const ZuGeVector3d reach =
      anchor->outward * thickness->GetValue() / (type == QoxOffsetType::kBothWays ? 2 : 1);
  dimension.points = {type == QoxOffsetType::kInward ? anchor->point : anchor->point + reach,
                      type == QoxOffsetType::kOutward ? anchor->point : anchor->point - reach};
  dimension.matrix = ZuGeMatrix3d::planeToWorld({dimension.points.front(), anchor->plane_normal});
  return dimension;
}
