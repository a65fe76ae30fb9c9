#include "module/features/taper/angle_dimension.h"

#include <cmath>
#include <numbers>
#include <optional>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/taper.h"
#include "platform/kernel/topology.h"

namespace {

// The size of the drawing, in centimetres along the face.
constexpr double kReach = 0.1;
// At angle 0 the two sides coincide; these keep the points of the drawing apart.
constexpr double kZeroAngleGap = 0.0025;
constexpr double kZeroAngleBack = 0.005;

struct Place {
  ZuGePoint3d point;
  ZuGeVector3d normal;  // of the face
  ZuGeVector3d along;   // across the edge, into the face
};

// Of the face at the point of the edge; none unless two faces meet there.
std::optional<Place> PlaceAt(const ObxFACE& face, const ObxEDGE& edge, const ZuGePoint3d& point) {
  const ZuGeVector3d along = ObxTaper::get_direction_into_face(face, edge, point);
  if (along.isZeroLength()) return std::nullopt;
  return Place{point, obx::face_normal(face, point), along};
}

// On the face's edge nearest to the point.
std::optional<Place> PlaceNearest(const ObxFACE& face, const ZuGePoint3d& near) {
  ZuGePoint3d at;
  ZuGeVector3d along;
  if (!ObxTaper::get_closest_edge_on_face(face, near, at, along) || along.isZeroLength())
    return std::nullopt;
  return Place{at, obx::face_normal(face, at), along};
}

std::optional<Place> PlaceOf(const ObxFACE& face, const QoxTaperAngleAnchor& anchor) {
  if (anchor.closest_edge) return PlaceNearest(face, anchor.near);
  if (anchor.use_edge)
    return anchor.edge ? PlaceAt(face, anchor.edge, obx::edge_mid_position(anchor.edge))
                       : std::nullopt;
  const auto boundary = obx::get_point_on_face_boundary(face);
  if (!boundary) return std::nullopt;
  return PlaceAt(face, boundary->edge, boundary->point);
}

}  // namespace

void AddTaperAngleDimInfo(const ObxFACE& face, const QoxTaperAngleAnchor& anchor,
                          const ZuGeVector3d& pull, const ZmoRef<QoxReal>& angle,
                          const ZmoRef<QoxFeatureDimInfoState>& dimensions) {
  if (!face || !angle || !dimensions || angle->IsInternalParameter()) return;
  const std::optional<Place> place = PlaceOf(face, anchor);
  if (!place || place->along.isZeroLength()) return;

  ZuGeVector3d along = place->along.normal();
  ZuGeVector3d normal = place->normal.normal();
  const double to_pull = along.angleTo(pull);
  if (anchor.flip ? to_pull > std::numbers::pi / 2 : to_pull < std::numbers::pi / 2)
    normal = -normal;

  const double value = angle->GetValue();
  along = along * kReach;
  ZuGePoint3d p = place->point;
  const ZuGePoint3d p1 = p + along;
  ZuGePoint3d p2 = p + normal * (std::tan(value) * kReach) + along;
  // The plane of the drawing is that of the face's normal and the way into it, which stays
  // whole when the sides coincide.
  const ZuGePlane plane(p, along, normal);
  if (value == 0.0) {
    const double reach = p.distanceTo(p1);
    p2 = p1 - along * (kZeroAngleGap * reach);
    p = p1 - along * (kZeroAngleBack * reach);
  }
  QoxFeatureDimInfo dimension{.type = QoxDimType::kAngular, .parameter = angle};
  dimension.points = value == 0.0 ? std::vector{p, p1, p2, p, p} : std::vector{p, p1, p, p2, p};
  ZuGePoint3d origin;
  ZuGeVector3d x_axis, y_axis;
  plane.getCoordSystem(origin, x_axis, y_axis);
  dimension.matrix.setCoordSystem(origin, x_axis, y_axis, x_axis.crossProduct(y_axis));
  dimensions->AddFeatureDimInfo(std::move(dimension));
}
