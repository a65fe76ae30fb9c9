#include "module/features/rib/layout.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "module/features/common/feature_run.h"
#include "module/features/rib/rib.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wall.h"
#include "platform/kernel/wire.h"
#include "platform/naming/tag_managers.h"

namespace QoxRib {
namespace {

// A rib up to the next face is swept this much farther than the body reaches, and then trimmed.
constexpr double kOvershoot = 1.5;
// A side that goes on for more widths than this has passed what its curve met.
constexpr double kSteepestSlant = 5;
constexpr double kSlack = 1e-5;
constexpr double kNowhere = std::numeric_limits<double>::lowest();

double Reach(const ObxENTITY& entity, const ZuGeVector3d& direction) {
  const auto farthest = obx::get_entity_extrema(entity, direction);
  return farthest ? farthest->asVector().dotProduct(direction) : kNowhere;
}

double ReachOfWalls(const Layout& layout, const ZuGeVector3d& direction) {
  double reach = kNowhere;
  for (const Wall& wall : layout.walls) reach = std::max(reach, Reach(*wall.wire, direction));
  return reach;
}

// Half way through the first material that the ray meets, or that it grazes, as it does from a
// sketch that is level with the body's rim. Nothing when it meets none.
std::optional<double> DistanceIntoBody(const ObxBODY& blank, const ZuGePoint3d& start,
                                       const ZuGeVector3d& ray) {
  if (obx::point_in_body(start, blank) == ObxContainment::kInside) return 0;
  const std::vector<ObxRayHit> hits = obx::ray_test_entity(blank, start, ray);
  for (size_t i = 1; i < hits.size(); ++i) {
    const double middle = (hits[i - 1].distance + hits[i].distance) / 2;
    if (obx::point_in_body(start + ray * middle, blank) != ObxContainment::kOutside) return middle;
  }
  if (hits.empty()) return std::nullopt;
  return std::max(hits.front().distance, 0.0);
}

// How far an end goes on until its whole width is in the body, also where the body's face is
// slanted or curved. What then stands out beyond a thin body is trimmed off later.
double ExtensionOf(const Parameters& rib, const Thickness& thickness, const ObxBODY& blank,
                   const ZuGePoint3d& end, const ZuGeVector3d& ray, const ZuGeVector3d& left) {
  const auto of_curve = DistanceIntoBody(blank, end, ray);
  if (!of_curve) return 0;
  double distance = *of_curve;
  for (const double aside : {thickness.Left(), -thickness.Right()}) {
    const auto of_side = DistanceIntoBody(blank, end + left * aside, ray);
    if (of_side && *of_side < *of_curve + kSteepestSlant * thickness.width)
      distance = std::max(distance, *of_side);
  }
  // A taper draws the end back as far as it draws a side in: by half the width at most.
  const bool draws_back = rib.taper < 0 || (rib.taper > 0 && rib.hold_at_root);
  return distance + (draws_back ? thickness.width / 2 : 0);
}

WyxResult ExtendToBody(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                       const Wall& wall, const ObxBODY& wire, const ObxBODY& blank) {
  if (obx::is_closed_wire(wire)) return {};
  const std::vector<ObxCOEDGE> coedges = obx::get_all_coedges(wire);
  const ZuGeVector3d at_start = obx::edge_direction(coedges.front(), 0).normal();
  const ZuGeVector3d at_end = obx::edge_direction(coedges.back(), 1).normal();
  const FqxTagManager tags(run.Identifier());
  return obx::extend_wire(
      wire,
      ExtensionOf(rib, wall.thickness, blank, obx::edge_start_position(coedges.front()), -at_start,
                  LeftOf(rib, layout, at_start)),
      ExtensionOf(rib, wall.thickness, blank, obx::edge_end_position(coedges.back()), at_end,
                  LeftOf(rib, layout, at_end)),
      &tags);
}

// What the profile's thick wire says of the wire, or else the rib's own width, on both sides.
Thickness ThicknessOf(const Parameters& rib, const ZmoRef<QoxWire>& wire) {
  if (rib.closed_wires)
    for (const auto& outline : rib.closed_wires->GetMembersOf<QoxThickWire>())
      if (!outline->IsNull() && outline->GetWire() == wire && outline->GetThickness())
        return {outline->GetThickness()->GetValue(), outline->GetSide()};
  return {rib.width, QoxWallSide::kBoth};
}

WyxResult AddWalls(const FeatureRun& run, const Parameters& rib, const ObxBODY& blank,
                   Layout& layout) {
  if (!rib.open_wires || rib.open_wires->IsNull()) return Wyx::kInputMissing;
  for (const auto& member : rib.open_wires->GetMembers()) {
    const auto wire = ZmoCast<QoxWire2d>(member);
    const auto sketch = wire && !wire->IsNull() ? wire->GetPlanarSketch() : nullptr;
    if (!sketch) return Wyx::kInputMissing;

    layout.normal = sketch->GetPlacement().axis(2).normal();
    const Thickness own = ThicknessOf(rib, wire);
    Wall& wall = layout.walls.emplace_back(
        wire, ScopedBody(wire->CopyWireBody(run.Identifier(), run.Partition())),
        ScopedBody(wire->CopyWireBody(run.Identifier(), run.Partition())),
        rib.imprint.value_or(own));
    if (!*wall.wire) return Wyx::kInputMissing;
    if (!rib.extend_profile) continue;
    if (!rib.extend_walls)
      wall.reach = ScopedBody(wire->CopyWireBody(run.Identifier(), run.Partition()));
    if (const WyxResult extended = ExtendToBody(run, rib, layout, wall, wall.Reaching(), blank);
        !extended.Succeeded())
      return extended;
  }
  return {};
}

// How far the curves must be swept until the last of their points has met the body.
WyxResult FindRootDistance(const ObxBODY& blank, const Layout& layout, double& distance) {
  const ZuGeVector3d direction = layout.extent.normal();
  distance = 0;
  for (const Wall& wall : layout.walls) {
    ScopedBody sheet;
    WyxResult result =
        obx::copy_body(wall.Reaching(), *sheet, ObxScratchPartition::GetScratchPartition());
    if (result.Succeeded())
      result = obx::sweep_profile_vec_to_single_sided_sheet(*sheet, layout.extent);
    if (result.Succeeded()) result = obx::make_body_2d(*sheet);
    if (result.Succeeded()) result = obx::trim_tool_body(*sheet, blank, {*wall.drawn});
    if (!result.Succeeded()) return result;
    if (!EndsOnBody(*sheet, blank, layout)) return WyxResult(TvxMessage::kRibMissesBody, kSource);
    distance = std::max(distance, Reach(*sheet, direction) - Reach(wall.Reaching(), direction));
  }
  return {};
}

WyxResult ReachForBody(const Parameters& rib, const ObxBODY& blank, Layout& layout) {
  const double farthest = Reach(blank, rib.direction) + ReachOfWalls(layout, -rib.direction);
  if (farthest < kSlack) return WyxResult(TvxMessage::kRibMissesBody, kSource);
  layout.extent = rib.direction * (kOvershoot * farthest);
  const bool narrows = rib.taper < 0 || rib.posts.draft < 0;
  if (!rib.hold_at_root && !narrows) return {};

  double root = 0;
  if (const WyxResult found = FindRootDistance(blank, layout, root); !found.Succeeded())
    return found;
  if (rib.hold_at_root) layout.root_distance = root;
  // Sides that close in must not be swept on until they cross, far below where they are needed.
  if (narrows) {
    const double post_radius = rib.posts.centers.empty() ? 0 : rib.posts.diameter / 2;
    const double enough = root + std::max(layout.walls.front().thickness.width, post_radius);
    layout.extent = rib.direction * std::min(enough, layout.extent.length());
  }
  return {};
}

}  // namespace

ZuGeVector3d LeftOf(const Parameters& rib, const Layout& layout, const ZuGeVector3d& tangent) {
  return rib.normal_to_plane ? layout.normal.crossProduct(tangent).normal() : layout.normal;
}

WyxResult LayOut(const FeatureRun& run, const Parameters& rib, const ObxBODY& blank,
                 Layout& layout) {
  if (rib.direction.isZeroLength()) return Wyx::kInputMissing;
  if (const WyxResult added = AddWalls(run, rib, blank, layout); !added.Succeeded()) return added;
  switch (rib.termination) {
    case QoxTermination::kDistance:
    case QoxTermination::kBothWays:
      layout.extent = rib.direction * rib.distance;
      if (rib.hold_at_root) layout.root_distance = layout.extent.length();
      return {};
    case QoxTermination::kToNext:
      return ReachForBody(rib, blank, layout);
    default:
      return WyxResult(TvxMessage::kRibCannotEndSo, kSource);
  }
}

bool EndsOnBody(const ObxBODY& trimmed, const ObxBODY& blank, const Layout& layout) {
  const ZuGeVector3d direction = layout.extent.normal();
  const double end_of_sweep = ReachOfWalls(layout, direction) + layout.extent.length();
  return Reach(trimmed, direction) <
         std::min(Reach(blank, direction) + kSlack, end_of_sweep - kSlack);
}

}  // namespace QoxRib
