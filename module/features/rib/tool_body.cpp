/*
 * Builds the solid of a rib and cuts it to the body. BuildWalls runs a WallBuilder for each wall,
 * and a second one the opposite way when the rib ends both ways. Each builder unites its piece
 * with the tool's solid and leaves wires in the tool's front. TrimRibToolBody needs both, so it
 * must run after the walls are built. The first failure is returned at once and may leave the tool
 * partly built.
 */
#include "module/features/rib/tool_body.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "module/features/common/feature_run.h"
#include "module/features/rib/rib.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/wall.h"
#include "platform/kernel/wire.h"
#include "platform/naming/tag_managers.h"

namespace QoxRib {
namespace {

using Side = FqxTagMgrSweep::Side;

// One wall, swept one way.
class WallBuilder {
 public:
  // Keeps references to its arguments, so they must outlive it. The second side differs by a
  // negated extent and by the side given to the sweep's tags.
  WallBuilder(const FeatureRun& run, const Parameters& rib, const Layout& layout, const Wall& wall,
              Side side)
      : run_(run),
        rib_(rib),
        layout_(layout),
        wall_(wall),
        side_(side),
        extent_(side == Side::kFirst ? layout.extent : -layout.extent) {}

  WyxResult AddTo(ToolBody& tool) const {
    return rib_.normal_to_plane ? AddStanding(tool) : AddInPlane(tool);
  }

 private:
  // Work goes on a copy because the wall's wire is used again when the rib is also swept the other
  // way.
  WyxResult Copy(const ObxBODY& body, ScopedBody& copy) const {
    return obx::copy_body(body, *copy, run_.Partition());
  }

  // A size that holds at the root is less at the sketch, by what the taper adds on the way.
  obx::WallSection TopSection() const {
    // With a root distance of 10 and a taper whose tangent is 0.1, the inset is 1: sides of 3 and
    // 3 start as 2 and 2 at the sketch. A negative taper gives a negative inset and a thicker
    // start.
    const double inset = layout_.root_distance * std::tan(rib_.taper);
    return {.normal = layout_.normal,
            .left = wall_.thickness.Left() - inset,
            .right = wall_.thickness.Right() - inset,
            .end_inset = inset};
  }

  // Only as far as the curves were drawn: an extension may come out on the far side of the body.
  WyxResult AddFront(ToolBody& tool) const {
    obx::WallSection section = TopSection();
    section.end_inset = 0;
    std::vector<ScopedBody> outlines;
    const WyxResult result =
        obx::thicken_wire(*wall_.drawn, section, nullptr, outlines, run_.Partition());
    std::ranges::move(outlines, std::back_inserter(tool.front));
    return result;
  }

  WyxResult Outline(std::vector<ScopedBody>& outlines) const {
    const obx::WallSection section = TopSection();
    const double inset = section.end_inset;
    // The inset comes off both sides: 1 and 1 with an inset of 1 leave 0, so no wall is left at
    // the sketch. A negative inset only adds, and needs no test.
    if (inset > 0 && section.left + section.right <= 0)
      return WyxResult(TvxMessage::kRibTapersToNothing, kSource);

    const FqxTagManager tags(run_.Identifier());
    ScopedBody wire;
    WyxResult result = Copy(*wall_.wire, wire);
    // A negative inset also makes the wall longer at the sketch, so -0.5 adds 0.5 at both ends. A
    // closed wire has no ends to extend.
    if (result.Succeeded() && inset < 0 && !obx::is_closed_wire(*wire))
      result = obx::extend_wire(*wire, -inset, -inset, &tags);
    return result.Succeeded() ? obx::thicken_wire(*wire, section, &tags, outlines, run_.Partition())
                              : result;
  }

  WyxResult AddStanding(ToolBody& tool) const {
    std::vector<ScopedBody> outlines;
    if (const WyxResult made = Outline(outlines); !made.Succeeded()) return made;

    const FqxTagMgrSweep tags(run_.Identifier(), wall_.source->GetLoopId(), side_);
    ScopedBody solid;
    for (ScopedBody& piece : outlines) {
      // The first outline becomes the solid and later ones are cut from it, so the outer outline
      // has to come first. Holes take the opposite taper: where the wall widens, its holes must
      // narrow.
      const bool is_hole = static_cast<bool>(*solid);
      WyxResult result =
          obx::sweep_profile_vec(*piece, extent_, is_hole ? -rib_.taper : rib_.taper, &tags);
      if (result.Succeeded() && is_hole) result = obx::subtract(*piece, *solid);
      // A narrowing wall that the kernel cannot taper gets the rib's own message; other failures
      // pass through unchanged.
      if (result.Code() == obx::kCannotTaper && rib_.taper < 0)
        return WyxResult(TvxMessage::kRibTapersToNothing, kSource);
      if (!result.Succeeded()) return result;
      if (!is_hole) solid = std::move(piece);
    }
    const WyxResult added = tool.Add(std::move(solid));
    return added.Succeeded() ? AddFront(tool) : added;
  }

  // Each curve sweeps out an area of the sketch's plane, which is thickened across the plane.
  WyxResult AddInPlane(ToolBody& tool) const {
    const FqxTagManager outline_tags(run_.Identifier());
    std::vector<ScopedBody> areas;
    WyxResult result =
        obx::outline_sweep(*wall_.wire, extent_, &outline_tags, areas, run_.Partition());
    if (result.Succeeded() && areas.empty()) return WyxResult(TvxMessage::kRibMissesBody, kSource);

    const FqxTagMgrSweep tags(run_.Identifier(), wall_.source->GetLoopId(), side_);
    for (ScopedBody& area : areas) {
      // Moving back by the right part first places the wall about the sketch's plane: with 2 on
      // the right and a width of 5 it runs from -2 to 3 along the normal. This sweep has no taper.
      if (result.Succeeded())
        result = obx::translate_body(layout_.normal * -wall_.thickness.Right(), *area);
      if (result.Succeeded())
        result = obx::sweep_profile_vec(*area, layout_.normal * wall_.thickness.width, 0, &tags);
      if (result.Succeeded()) result = tool.Add(std::move(area));
    }
    return result.Succeeded() ? Copy(*wall_.drawn, tool.front.emplace_back()) : result;
  }

  const FeatureRun& run_;
  const Parameters& rib_;
  const Layout& layout_;
  const Wall& wall_;
  Side side_;
  ZuGeVector3d extent_;
};

}  // namespace

// The solid is the second operand of the union and holds the result, so the first piece lives on
// as the others join it.
WyxResult ToolBody::Add(ScopedBody piece) {
  if (*solid) return obx::unite(*piece, *solid);
  solid = std::move(piece);
  return {};
}

WyxResult BuildWalls(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                     ToolBody& tool) {
  for (const Wall& wall : layout.walls) {
    WyxResult result = WallBuilder(run, rib, layout, wall, Side::kFirst).AddTo(tool);
    if (result.Succeeded() && rib.termination == QoxTermination::kBothWays)
      result = WallBuilder(run, rib, layout, wall, Side::kSecond).AddTo(tool);
    if (!result.Succeeded()) return result;
  }
  return {};
}

// The solid must exist by now. The list of front wires holds plain handles, and the tool still
// owns them.
WyxResult TrimRibToolBody(const Parameters& rib, const Layout& layout, const ObxBODY& blank,
                          const ToolBody& tool) {
  std::vector<ObxBODY> front;
  for (const ScopedBody& wire : tool.front) front.push_back(*wire);
  if (const WyxResult trimmed = obx::trim_tool_body(*tool.solid, blank, front);
      !trimmed.Succeeded())
    return trimmed;
  // Has to follow the trim, because it looks at the trimmed solid. Other terminations may end
  // clear of the body.
  if (rib.termination == QoxTermination::kToNext && !EndsOnBody(*tool.solid, blank, layout))
    return WyxResult(TvxMessage::kRibMissesBody, kSource);
  return {};
}

}  // namespace QoxRib
