/*
 * Checks that a body is a plate and works out the rigid move that puts its base face level with
 * the XY plane. PlacementOf refuses unsuitable bodies, measures the thickness, and builds a
 * coordinate system on the base plane whose inverse becomes the placement. LayFlat applies that
 * placement to a copy in the scratch partition, so the given body stays where it is.
 */
#include "platform/model/flat_pattern/lay_flat.h"

#include <cmath>
#include <optional>
#include <vector>

#include "platform/geometry/bbox.h"
#include "platform/geometry/plane.h"
#include "platform/geometry/tolerance.h"
#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/topology.h"

namespace QoxLayFlat {
namespace {

constexpr char kSource[] = "Model/FlatPattern";

using Alignment = QoxFlatPattern::Alignment;
using Origin = QoxFlatPattern::Origin;

// Holds for opposite directions too. Both tests compare with an angle and so expect unit vectors.
bool IsParallel(const ZuGeVector3d& a, const ZuGeVector3d& b) {
  return a.crossProduct(b).length() < ZuGeTolerance::kAngle;
}
bool IsSquare(const ZuGeVector3d& a, const ZuGeVector3d& b) {
  return std::abs(a.dotProduct(b)) < ZuGeTolerance::kAngle;
}

// The plate's thickness below the base face: the one other level of the faces parallel to it.
// Nothing when a face fits no plate.
std::optional<double> ThicknessOf(const ObxBODY& body, const ZuGePlane& base) {
  const ZuGeVector3d normal = base.normal();
  std::optional<double> thickness;
  for (const ObxFACE& face : obx::get_all_faces(body)) {
    if (const auto plane = obx::get_plane(face)) {
      // Planar side walls stand square to the base and say nothing about the thickness. A plane
      // that is neither square nor parallel, such as a chamfer, rules the plate out.
      if (IsSquare(plane->normal(), normal)) continue;
      if (!IsParallel(plane->normal(), normal)) return std::nullopt;
      // Positive on the material side, as the base normal points outward: for a base at z = 0 with
      // normal (0, 0, -1) and a face at z = 2, the depth is 2.
      const double depth = (base.pointOnPlane() - plane->pointOnPlane()).dotProduct(normal);
      // The base face itself, and others in its plane.
      if (std::abs(depth) < ZuGeTolerance::kDistance) continue;
      // A second depth means a step or a pocket: levels at 2 and 1 are no plate.
      if (thickness && std::abs(*thickness - depth) >= ZuGeTolerance::kDistance)
        return std::nullopt;
      thickness = depth;
    } else if (const auto axis = obx::get_face_axis(face);
               !obx::is_CylindricalFace(face) || !axis || !IsParallel(axis->direction, normal)) {
      // Of the curved faces only cylinders along the normal fit, such as the walls of holes and
      // rounded corners; a conical countersink does not.
      return std::nullopt;
    }
  }
  // A negative depth means that the other level lies in front of the base face, not behind it.
  if (thickness && *thickness <= 0) return std::nullopt;
  return thickness;
}

// Along the longest straight edge of the face; nothing when it has none.
std::optional<ZuGeVector3d> LongestStraightEdge(const ObxFACE& face) {
  std::optional<ZuGeVector3d> direction;
  double longest = 0;
  // An edge must be longer by more than the tolerance to take over, so among equal edges the first
  // one found stays and tiny differences don't turn the pattern.
  for (const ObxEDGE& edge : obx::get_all_edges(face))
    if (obx::is_LinearEdge(edge) && obx::edge_length(edge) > longest + ZuGeTolerance::kDistance) {
      longest = obx::edge_length(edge);
      direction = obx::edge_mid_direction(edge);
    }
  return direction;
}

ZuGeVector3d XAxisOf(const ObxFACE& face, const ZuGeVector3d& normal, Alignment alignment) {
  if (alignment == Alignment::kAlongLongestEdge)
    if (const auto along = LongestStraightEdge(face)) return along->normal();
  // Takes away the part of the axis that runs along the normal. With a normal of (1, 0, 0) nothing
  // is left of X, so Y is used; the two can't both run along the normal. A base face without
  // straight edges, such as a disc, ends up here as well.
  for (const ZuGeVector3d& axis : {ZuGeVector3d::kXAxis, ZuGeVector3d::kYAxis}) {
    const ZuGeVector3d laid = axis - normal * axis.dotProduct(normal);
    if (laid.length() > ZuGeTolerance::kAngle) return laid.normal();
  }
  return normal.perpVector().normal();
}

}  // namespace

WyxResult PlacementOf(const ObxBODY& body, const ObxFACE& base_face,
                      const QoxFlatPattern::Settings& settings, ZuGeMatrix3d& placement) {
  if (!body || obx::get_all_lumps(body).size() != 1 || obx::has_sheet_lumps(body))
    return WyxResult(kNotOneSolid, kSource);
  // A face of another body, even one of the same shape, would give a placement that doesn't belong
  // to this one.
  if (!base_face || obx::get_body(base_face) != body) return WyxResult(kBaseFaceLost, kSource);
  const auto base = obx::get_plane(base_face);
  if (!base) return WyxResult(kBaseFaceNotPlanar, kSource);
  const auto thickness = ThicknessOf(body, *base);
  if (!thickness) return WyxResult(kNotAPlate, kSource);

  // The outward normal of the base face points down, or up with the base face on top.
  const ZuGeVector3d normal = base->normal();
  const ZuGeVector3d up = settings.base_face_up ? normal : -normal;
  ZuGeVector3d x_axis = XAxisOf(base_face, normal, settings.alignment);
  if (settings.turned) x_axis = -x_axis;
  // This order makes the system right-handed, so the plate is turned and not mirrored, whichever
  // side is up.
  const ZuGeVector3d y_axis = up.crossProduct(x_axis);
  // The foot of the part's origin on the base plane: for a base at z = 5 it is (0, 0, 5).
  const ZuGePoint3d origin =
      ZuGePoint3d::kOrigin +
      normal * (base->pointOnPlane() - ZuGePoint3d::kOrigin).dotProduct(normal);
  // With the base face on top the plate hangs below it, so a plate 2 thick is raised by 2 to stand
  // on the XY plane.
  const double level = settings.base_face_up ? *thickness : 0;
  placement = ZuGeMatrix3d::translation({0, 0, level}) *
              ZuGeMatrix3d::coordSystem(origin, x_axis, y_axis, up).inverse();

  if (settings.origin == Origin::kBoxCorner) {
    // The box is needed in the laid-flat position, so a copy is moved there and measured.
    ObxBODY probe;
    if (const WyxResult copied =
            obx::copy_body(body, probe, ObxScratchPartition::GetScratchPartition());
        !copied.Succeeded())
      return copied;
    const WyxResult moved = obx::transform_body(placement, probe);
    const BBox box = obx::get_entity_box(probe);
    // Deleted before the result is checked, so that the probe goes on failure too.
    obx::delete_entity(probe);
    if (!moved.Succeeded()) return moved;
    // Only X and Y shift, which keeps the level set above: a lowest corner at (-3, 4) moves the
    // pattern by (3, -4).
    placement = ZuGeMatrix3d::translation({-box.min.x, -box.min.y, 0}) * placement;
  }
  return {};
}

// `flat` is written only on success, and the caller then has the copy to keep. `placement` may
// already be set when a later step fails, so it counts only after success.
WyxResult LayFlat(const ObxBODY& body, const ObxFACE& base_face,
                  const QoxFlatPattern::Settings& settings, ObxBODY& flat,
                  ZuGeMatrix3d& placement) {
  if (const WyxResult placed = PlacementOf(body, base_face, settings, placement);
      !placed.Succeeded())
    return placed;
  ObxBODY copy;
  if (const WyxResult copied =
          obx::copy_body(body, copy, ObxScratchPartition::GetScratchPartition());
      !copied.Succeeded())
    return copied;
  if (const WyxResult moved = obx::transform_body(placement, copy); !moved.Succeeded()) {
    obx::delete_entity(copy);
    return moved;
  }
  flat = copy;
  return {};
}

}  // namespace QoxLayFlat
