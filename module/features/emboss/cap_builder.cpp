/*
 * Embosses by replacing faces of the blank directly. BuildEmbossToolBody copies the profiles,
 * measures the blank, sweeps the walls, covers the profiles and gives walls and region to
 * ObxReplaceFace. The same wire set is built twice, once through this class for the walls and once
 * through RegionBuilder for the region. The steps share extrude_distance_, which must have its
 * starting value before the walls are swept and may shrink while they are. GetDimInfos depends on
 * the anchor and axis that a build leaves behind.
 */
#include "module/features/emboss/cap_builder.h"

#include <algorithm>
#include <cmath>

#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/replace_face.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/naming/emboss_name_util.h"

using namespace QoxEmbossError;

namespace {

// Twelve shortenings allow thirteen sweeps. From a distance of 100 they go 100, 70, 49 and so on,
// down to about 1.4 for the last.
constexpr int kMostShortenings = 12;
constexpr double kShortening = 0.7;
constexpr double kAngleArmLength = 0.5;

// Covers the profiles, all facing one way so that they can be combined.
class RegionBuilder : public QoxToolBodyBuilder {
 public:
  explicit RegionBuilder(const EmbossSettings& settings) : settings_(settings) {}

  WyxResult BuildFromWire(const ZmoRef<QoxWire>& wire, ObxBODY& body) override {
    const FqxTagMgrEmboss tags(settings_.feature, wire->GetLoopId(), settings_.tags);
    body = wire->CopyWireBody(settings_.feature, settings_.partition);
    WyxResult result = obx::cover_planar_wire(body, &tags);
    // With a direction of (0, 0, 1), a cover whose normal is also (0, 0, 1) gives a product of 1
    // and is reversed; one with (0, 0, -1) stays. Each region therefore faces against the
    // direction, whichever way its wire runs.
    if (result.Succeeded() &&
        obx::plane_normal(obx::get_face(body)).dotProduct(settings_.direction) > 0)
      result = obx::reverse_body(body);
    return result.Succeeded() ? obx::make_body_2d(body) : result;
  }

 private:
  // Held by reference, so a RegionBuilder must not outlive the settings it was given.
  const EmbossSettings& settings_;
};

}  // namespace

// Leaves the tool untouched on purpose: the caller takes an empty tool to mean that the blank has
// already been changed, and skips the boolean.
WyxResult QoxEmbossCapWithPlanesToolBodyBuilder::BuildEmbossToolBody(const QoxWireSet& wires,
                                                                     const ObxBODY& blank,
                                                                     ObxBODY& /*tool*/) {
  Profiles profiles;
  WyxResult result = CopyProfiles(wires, profiles);
  if (!result.Succeeded()) return result;
  // The plane of the first profile stands for all of them, both for measuring and for finding the
  // caps.
  const auto plane = obx::wire_plane_pr(*profiles.front());
  if (!plane) return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);

  ScopedBody sides, region;
  RegionBuilder covers(settings_);
  result = MeasureBlank(*plane, profiles, blank);
  if (result.Succeeded()) result = BuildSides(wires, *plane, *sides);
  if (result.Succeeded()) result = wires.BuildToolBody(covers, *region);
  if (!result.Succeeded()) return result;

  // The region faces against the direction, so the sides lie behind it.
  const ObxCOEDGE first = obx::get_all_coedges(obx::get_face(*region)).front();
  // The start of the region's first edge becomes the vertex of the taper dimension, and its
  // direction the axis about which the wall leans.
  anchor_ = obx::edge_start_position(first);
  axis_ = -obx::edge_direction(first, 0);
  const auto logic =
      settings_.both_sides ? ObxReplaceLogic::kSidesBothWays : ObxReplaceLogic::kSidesBehind;
  return ObxReplaceFace{.blank = blank, .incoming = *region, .sides = *sides, .logic = logic}
      .compute();
}

// Tapered walls can run into each other before they are through the blank. They need only reach its
// surface, and replacing the faces fails when they do not.
WyxResult QoxEmbossCapWithPlanesToolBodyBuilder::BuildSides(const QoxWireSet& wires,
                                                            const ZuGePlane& plane,
                                                            ObxBODY& sides) {
  for (int shortenings = 0;; ++shortenings) {
    // Collects the messages of one attempt, so that those of a failed sweep can be dropped when a
    // shorter one follows. The messages of the last failure are kept.
    WyxResultMessageParent attempt;
    const WyxResult swept = wires.BuildToolBody(*this, sides);
    if (swept.Succeeded()) return RemoveCaps(sides, plane);
    // Walls without taper stay parallel, so a shorter sweep would not cure their failure and it is
    // returned at once.
    if (!IsTapered() || shortenings == kMostShortenings) return swept;
    attempt.AbortMessages();
    extrude_distance_ *= kShortening;
  }
}

WyxResult QoxEmbossCapWithPlanesToolBodyBuilder::BuildFromWire(const ZmoRef<QoxWire>& wire,
                                                               ObxBODY& body) {
  // The taper changes sign for a wire that takes material away, so that the walls of a hole lean
  // opposite to those of an outer profile.
  const double taper = wire->AddsMaterial() ? settings_.taper : -settings_.taper;
  const auto sweep = [&](FqxTagMgrSweep::Side side, ObxBODY& swept) {
    const double distance =
        side == FqxTagMgrSweep::Side::kFirst ? extrude_distance_ : -extrude_distance_;
    const FqxTagMgrSweep tags(settings_.feature, wire->GetLoopId(), side, settings_.tags);
    // Each side needs a fresh copy, because the sweep turns the profile it is given into the swept
    // body.
    const WyxResult copied = CopyProfile(wire, swept);
    return copied.Succeeded()
               ? obx::sweep_profile_vec(swept, settings_.direction * distance, taper, &tags)
               : copied;
  };
  WyxResult result = sweep(FqxTagMgrSweep::Side::kFirst, body);
  if (!result.Succeeded() || !settings_.both_sides) return result;

  ScopedBody second;
  result = sweep(FqxTagMgrSweep::Side::kSecond, *second);
  return result.Succeeded() ? obx::unite(*second, body) : result;
}

bool QoxEmbossCapWithPlanesToolBodyBuilder::IsTapered() const {
  return std::abs(settings_.taper) >= obx::get_angle_tolerance();
}

// Opens the swept body into bare walls. With the profiles at z = 0, direction z and distance 10,
// the caps lie at 10 and 0, or at 10 and -10 for both sides. The distance must still be the one
// that was swept, which holds because BuildSides shortens it only after a failure.
WyxResult QoxEmbossCapWithPlanesToolBodyBuilder::RemoveCaps(const ObxBODY& swept,
                                                            const ZuGePlane& plane) const {
  const ZuGeVector3d sweep = settings_.direction * extrude_distance_;
  const ZuGePlane far = ZuGePlane(plane).translateBy(sweep);
  const ZuGePlane near = settings_.both_sides ? ZuGePlane(plane).translateBy(-sweep) : plane;
  std::vector<ObxFACE> caps = obx::get_all_faces(swept);
  // Takes curved faces and faces in other planes off the list, so that they remain as walls.
  std::erase_if(caps, [&](const ObxFACE& face) {
    const auto own = obx::get_plane(face);
    return !own || !(own->isCoplanarTo(far) || own->isCoplanarTo(near));
  });
  return obx::unhook_faces(swept, caps);
}

std::vector<QoxFeatureDimInfo> QoxEmbossCapWithPlanesToolBodyBuilder::GetDimInfos(
    const ZmoRef<QoxReal>&, const ZmoRef<QoxReal>& taper) const {
  if (axis_.isZeroLength()) return {};
  ZuGePoint3d first = anchor_ + settings_.direction * kAngleArmLength;
  ZuGePoint3d second =
      anchor_ +
      ZuGeVector3d(settings_.direction).rotateBy(settings_.taper, axis_) * kAngleArmLength;
  // Keeps the turn from first to second in one sense. A taper of 0.1 runs from 0.1 to 0 and one of
  // -0.1 from 0 to -0.1, both a turn of -0.1 about the axis.
  if (settings_.taper > 0) std::swap(first, second);
  return {
      {{anchor_, first, anchor_, second, anchor_}, DimensionPlane(), QoxDimType::kAngular, taper}};
}
