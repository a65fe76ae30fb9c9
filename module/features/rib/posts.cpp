/*
 * Adds round posts to the rib's tool solid at the sketch points that lie on its walls. For each
 * point the code finds the walls that use it, moves the position into the middle of a one-sided
 * wall, and sweeps a circle along the rib's extent. A post sunk below the sketch also leaves a
 * clearance, a straight cylinder from its top back to the sketch. The clearances are collected and
 * cut from the solid only when all posts are in.
 */
#include "module/features/rib/posts.h"

#include <algorithm>
#include <cmath>

#include "module/features/common/feature_run.h"
#include "module/features/rib/rib.h"
#include "module/features/rib/rib_util.h"
#include "module/resources/message_ids.h"
#include "platform/geometry/arc.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wall.h"
#include "platform/kernel/wire.h"
#include "platform/naming/name_util.h"
#include "platform/naming/tag_managers.h"

namespace QoxRib {
namespace {

// Sets the faces of a clearance apart from those of its post.
constexpr uint32_t kClearancePath = 100;

// The pointers lead into layout.walls, so that vector must not change while a Footing is in use.
// An inner corner of one wire counts one wall and two curves; a free end counts one and one.
struct Footing {
  std::vector<const Wall*> walls;  // that the point lies on
  size_t curves = 0;
};

Footing FootingOf(const ZmoRef<QoxPoint2>& point, const Layout& layout) {
  const auto uses = QoxRibUtil::GetCurveUsesForRib(point);
  Footing footing;
  for (const Wall& wall : layout.walls) {
    const size_t count = std::ranges::count_if(
        uses, [&](const auto& curve) { return wall.source->GetLoop().ContainsCurve(curve); });
    if (count > 0) footing.walls.push_back(&wall);
    footing.curves += count;
  }
  return footing;
}

// Offsets by half the difference of the sides: for a width of 4 that is 2 for a left wall, -2 for
// a right one and 0 for one on both sides.
WyxResult MiddleOf(const Wall& wall, const Layout& layout, ScopedBody& middle) {
  return obx::offset_planar_wire(*wall.wire, layout.normal,
                                 (wall.thickness.Left() - wall.thickness.Right()) / 2, *middle,
                                 ObxScratchPartition::GetScratchPartition());
}

// A wall that lies to one side of its curve takes the post along, into its middle.
WyxResult MoveIntoWall(const Footing& footing, const Layout& layout, ZuGePoint3d& position) {
  if (footing.walls.front()->thickness.side == QoxWallSide::kBoth) return {};
  ScopedBody middle;
  if (const WyxResult made = MiddleOf(*footing.walls[0], layout, middle); !made.Succeeded())
    return made;

  std::vector<ZuGePoint3d> places;
  // Where walls meet, the post belongs where their middles cross. At a corner of one wire it goes
  // to a corner of the middle wire, and elsewhere to the nearest point on it.
  if (footing.walls.size() > 1) {
    ScopedBody other;
    if (!MiddleOf(*footing.walls[1], layout, other).Succeeded())
      return WyxResult(TvxMessage::kNoPlaceForPost, kSource);
    places = QoxRibUtil::intersectWires(*middle, *other);
  } else if (footing.curves > 1) {
    for (const ObxVERTEX& corner : obx::get_all_vertices(*middle))
      places.push_back(obx::get_position(corner));
  } else if (const auto nearest = obx::find_nearest_point_on_entity(*middle, position)) {
    places.push_back(*nearest);
  }
  // Several crossings or corners may qualify, and the one closest to the sketch point wins. With
  // no candidate the position stays unchanged.
  if (!places.empty())
    position = std::ranges::min(places, {},
                                [&](const ZuGePoint3d& at) { return at.distanceTo(position); });
  return {};
}

struct Column {
  ZuGePoint3d top;
  double diameter;  // at the top
  ZuGeVector3d sweep;
  double draft;
  FqxGenTag tag;
};

ZuGeCircArc3d RimOf(const Column& column) {
  return {column.top, column.sweep.normal(), column.diameter / 2};
}

WyxResult Build(const FeatureRun& run, const Column& column, ScopedBody& body) {
  const ZuGeCircArc3d circle = RimOf(column);
  std::vector<ObxEDGE> edges;
  if (const WyxResult made = obx::build_wire({&circle}, *body, run.Partition(), &edges);
      !made.Succeeded())
    return made;
  // Tagged before the sweep, which starts from this edge.
  FqxNameUtil::MakeGenTagAttrib(edges.front(), run.Identifier(), column.tag);
  // The end faces go by a loop number: the point's id, kept clear of the walls' small numbers.
  const FqxTagMgrSweep tags(run.Identifier(), ~column.tag.profile_number,
                            column.tag.path_number == kClearancePath
                                ? FqxTagMgrSweep::Side::kSecond
                                : FqxTagMgrSweep::Side::kFirst);
  return obx::sweep_profile_vec(*body, column.sweep, column.draft, &tags);
}

WyxResult AddPost(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                  const ZmoRef<QoxPoint2>& point, const ZuGePoint3d& position, ToolBody& tool,
                  std::vector<ScopedBody>& clearances) {
  const Posts& posts = rib.posts;
  // Points against the growth for a positive offset. With an extent of 10, an offset of 2 starts
  // the post 2 above the sketch and sweeps it 12; an offset of -2 starts it 2 below and sweeps it
  // 8.
  const ZuGeVector3d lift = layout.extent.normal() * -posts.offset;
  // Held at the root, the diameter applies there and the top is worked back from it. With a root
  // distance of 10, an offset of 2 and a draft whose tangent is 0.1, a diameter of 6 becomes 6 - 2
  // * 12 * 0.1 = 3.6 at the top.
  const double above_root =
      rib.hold_at_root ? std::max(posts.offset + layout.root_distance, 0.0) : 0;
  const double diameter = posts.diameter - 2 * above_root * std::tan(posts.draft);
  // Fails if the draft has used up the whole top, or if the post is sunk to the end of the extent
  // and has no length left.
  if (diameter <= 0 || -posts.offset >= layout.extent.length())
    return WyxResult(TvxMessage::kPostHasNoTop, kSource);

  FqxGenTag tag = QoxWire::GenTagOf(point);
  ScopedBody post;
  const Column column{position + lift, diameter, layout.extent - lift, posts.draft, tag};
  WyxResult result = Build(run, column, post);
  if (result.Succeeded()) result = tool.Add(std::move(post));
  if (!result.Succeeded() || posts.offset >= 0) return result;

  // The clearance may take away all that joined a sunken post to the sketch.
  const ZuGeCircArc3d rim = RimOf(column);
  result = obx::build_wire({&rim}, *tool.front.emplace_back(), run.Partition());
  if (!result.Succeeded()) return result;

  // Post and clearance share the point's tag, so the path number has to tell them apart.
  tag.SetPathNumber(kClearancePath);
  return Build(run, {position + lift, diameter, -lift, 0, tag}, clearances.emplace_back());
}

}  // namespace

WyxResult AddPosts(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                   ToolBody& tool) {
  if (rib.posts.diameter <= obx::get_distance_tolerance()) return {};
  std::vector<ScopedBody> clearances;
  for (const auto& point : rib.posts.centers) {
    const Footing footing = FootingOf(point, layout);
    if (footing.walls.empty()) continue;
    ZuGePoint3d position = point->GetPosition3d();
    WyxResult result = MoveIntoWall(footing, layout, position);
    // The move comes before the transform because it measures the sketch point against the walls'
    // wires.
    if (result.Succeeded())
      result = AddPost(run, rib, layout, point, rib.posts.transform * position, tool, clearances);
    if (!result.Succeeded()) return result;
  }
  // Cut last, since a post added after a cut could fill the clearance again.
  for (const ScopedBody& clearance : clearances)
    if (const WyxResult cut = obx::subtract(*clearance, *tool.solid); !cut.Succeeded()) return cut;
  return {};
}

}  // namespace QoxRib
