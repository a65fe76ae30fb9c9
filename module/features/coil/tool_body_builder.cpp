/*
 * Sweeps one wire of the profile along the coil's path, as a solid or a surface. The wire is first
 * tested for its shape and for its position relative to the axis, using points sampled along it,
 * and only then given to the kernel. The path's start point is fixed by the first wire that passes
 * these tests and shared by the later ones, so one builder has to serve all wires of a profile.
 */
#include "module/features/coil/tool_body_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "module/resources/message_ids.h"
#include "platform/kernel/body.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace {

constexpr const char* kSource = "Main/CoilToolBodyBuilder";
constexpr double kTolerance = ZuGeContext::gTol.equalPoint();

using Outline = std::vector<ZuGePoint3d>;

// The part of the offset that is square to the axis: with the z axis through the origin, the point
// (3, 4, 7) gives (3, 4, 0).
ZuGeVector3d FromAxis(const obx::SpringPath& path, const ZuGePoint3d& point) {
  return (point - path.root).orthoProject(path.direction);
}

bool LiesOnAxis(const obx::SpringPath& path, const Outline& outline) {
  return std::ranges::all_of(
      outline, [&](const ZuGePoint3d& point) { return FromAxis(path, point).isZeroLength(); });
}

// Adds up the signed angles under which the point sees each side, the last side running back to
// the first point. Seen from inside, a square gives four right angles, 2 pi in all; from outside
// the angles cancel to about 0. The limit of pi lies midway.
bool WindsAround(const Outline& outline, const ZuGePoint3d& point, const ZuGeVector3d& normal) {
  double angle = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const ZuGeVector3d from = outline[i] - point, to = outline[(i + 1) % outline.size()] - point;
    angle += std::atan2(from.crossProduct(to).dotProduct(normal), from.dotProduct(to));
  }
  return std::abs(angle) > std::numbers::pi;
}

// An axis that is square to the profile may pass through it: the profile then twists as it rises.
bool AxisCrosses(const obx::SpringPath& path, const Outline& outline, const ZuGeVector3d& normal) {
  if (normal.isParallelTo(path.direction)) return false;
  const double height = (path.root - outline.front()).dotProduct(normal);
  if (!normal.isPerpendicularTo(path.direction)) {
    // Steps back along the axis to where it meets the profile's plane. With a height of 2 and a
    // direction whose share along the normal is 0.5, that is 4 units.
    const double back = height / path.direction.dotProduct(normal);
    return WindsAround(outline, path.root - path.direction * back, normal);
  }
  // The axis runs parallel to the plane here, and at a distance from it the two do not meet.
  if (std::abs(height) > kTolerance) return false;

  // The axis lies in the plane, so the profile crosses it when it has points on both sides. Sides
  // from -1 to 3 cross; 0 to 3 merely touches, which is allowed.
  const ZuGeVector3d across = normal.crossProduct(path.direction);
  const auto side = [&](const ZuGePoint3d& point) {
    return (point - path.root).dotProduct(across);
  };
  const auto [least, most] = std::ranges::minmax(outline, {}, side);
  return side(least) < -kTolerance && side(most) > kTolerance;
}

ZuGePoint3d StartPoint(const obx::SpringPath& path, const ZuGePoint3d& centre,
                       const ZuGeVector3d& normal) {
  // A centre on the axis gives no radius to start from, so it is moved one unit off, square to the
  // axis. The cross product would vanish for a parallel normal, hence the other choice there.
  if (!FromAxis(path, centre).isZeroLength()) return centre;
  return centre + (normal.isParallelTo(path.direction)
                       ? normal.perpVector()
                       : normal.crossProduct(path.direction).normal());
}

void NameTurnsAlike(const ObxBODY& coil) {
  for (const ObxFACE& face : obx::get_all_faces(coil)) {
    const FqxName name = FqxNameUtil::GetName(face);
    // Faces other than the side faces keep their names, and index 0 is already the shared one.
    if (!name || name->role != ObxRole::kLateral || name->index == 0) continue;
    FqxBrepName alike = *name;
    alike.index = 0;
    FqxNameUtil::SetName(face, FqxName(std::move(alike)));
  }
}

}  // namespace

bool QoxCoilToolBodyBuilder::IsTapered() const {
  return std::abs(path_.taper) > ZuGeContext::gTol.equalVector();
}

WyxResult QoxCoilToolBodyBuilder::BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) {
  const auto flat_wire = ZmoCast<QoxWire2d>(wire);
  if (!flat_wire) return Wyx::kInputMissing;
  const ScopedBody profile(wire->CopyWireBody(feature_, partition_));
  const auto sketch = flat_wire->GetPlanarSketch();
  if (!*profile || !sketch || obx::is_wire_self_intersecting(*profile))
    return WyxResult(TvxMessage::kProfileBroken, kSource);

  const bool solid = output_ == Output::kSolid;
  // An open wire is refused only for a solid; a surface coil may sweep one.
  if (solid && !obx::is_closed_wire(*profile)) return WyxResult(obx::kProfileNotFlat, kSource);
  if (solid && !obx::wire_plane_pr(*profile)) return Wyx::kInputMissing;
  const Outline outline = obx::sample_wire(*profile);
  if (LiesOnAxis(path_, outline)) return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);
  const ZuGeVector3d normal = sketch->GetPlacement().axis(2).normal();
  if (AxisCrosses(path_, outline, normal))
    return WyxResult(TvxMessage::kAxisThroughProfile, kSource);

  // The first wire sets the start and later ones, such as holes, reuse it, so that all of them
  // follow the same helix. It has to be in place before the path is validated.
  if (!std::exchange(has_start_, true))
    path_.start = StartPoint(path_, obx::get_entity_box(*profile).Center(), normal);
  if (!obx::is_valid_spring(path_)) return WyxResult(TvxMessage::kSizesMakeNoCoil, kSource);

  const FqxTagMgrSweep tags(feature_, wire->GetLoopId());
  const WyxResult made = obx::make_coil({*profile, normal, solid}, path_, &tags, body, partition_);
  // Renaming needs the finished faces, so it follows a successful sweep.
  if (made.Succeeded() && turns_ == Turns::kAlike) NameTurnsAlike(body);
  return made;
}
