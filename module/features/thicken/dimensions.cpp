/*
 * Appends one dimension entry to the caller's dimension state for a thicken, either for an offset
 * distance or for a cylinder's new diameter or radius. The offset case leaves the geometry to
 * ThicknessDimension, while the cylinder case works out two points and a plane from the face
 * itself.
 */
#include "module/features/thicken/dimensions.h"

#include "module/features/common/thickness_dimension.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"

void AddThickenDimInfo(const ObxFACE& face, const ZmoRef<QoxReal>& thickness, bool reverse,
                       bool two_way, QoxFeatureDimInfoState& dimensions) {
  using enum QoxOffsetType;
  // two_way is tested first, so reverse changes nothing for a two-way thicken.
  dimensions.AddFeatureDimInfo(ThicknessDimension(face, thickness,
                                                  two_way   ? kBothWays
                                                  : reverse ? kInward
                                                            : kOutward));
}

void AddThickenCylinderDimInfo(const ObxFACE& face, const ZmoRef<QoxReal>& thickness,
                               QoxThicken::EThickenValueType value_type,
                               QoxFeatureDimInfoState& dimensions) {
  const bool is_diameter = value_type == QoxThicken::EThickenValueType::kDiameter;
  QoxFeatureDimInfo dimension{.type = is_diameter ? QoxDimType::kDiameter : QoxDimType::kRadius,
                              .parameter = thickness};
  // Without a boundary point the entry is still added below, with its type and parameter but no
  // points or matrix.
  const auto boundary =
      thickness && !thickness->IsInternalParameter() && obx::is_CylindricalFace(face)
          ? obx::get_point_on_face_boundary(face)
          : std::nullopt;
  if (boundary) {
    const ZuGePoint3d point = boundary->point;
    const ZuGeVector3d normal = obx::face_normal(face, point);
    const ZuGeVector3d plane_normal =
        normal.crossProduct(obx::get_edge_direction_on_face_boundary(face, *boundary));
    const double radius = obx::get_cylinder_radius(face);
    const double reach = thickness->GetValue() / (is_diameter ? 2 : 1);
    const ZuGeVector3d to_axis = obx::IsInnerCylinder(face) ? normal : -normal;
    const ZuGePoint3d on_axis = point + to_axis * radius;
    // Inner cylinder of radius 5 with diameter 16: reach is 8, so this point lies 8 from the axis,
    // 3 past the face.
    const ZuGePoint3d at_reach = on_axis - to_axis * reach;
    // A zero-length normal defines no plane, so the points are then left unset too.
    if (!plane_normal.isZeroLength()) {
      dimension.points = {on_axis, at_reach};
      dimension.matrix = ZuGeMatrix3d::planeToWorld({at_reach, plane_normal});
    }
  }
  dimensions.AddFeatureDimInfo(std::move(dimension));
}
