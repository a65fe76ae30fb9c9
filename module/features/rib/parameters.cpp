/*
 * Gathers what a rib compute needs into one Parameters value, from the feature's states or from a
 * preview packet, so that the later steps need not know which it was. Both ways normalise and
 * reverse the direction, turn the imprint into an optional thickness, and read taper, root hold
 * and posts only for a rib normal to its sketch plane. A rule changed in one of them usually has
 * to change in the other, or preview and result drift apart.
 */
#include "module/features/rib/parameters.h"

#include "module/features/rib/preview_packet.h"
#include "module/features/rib/rib.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/sketches/point_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"

namespace QoxRib {
namespace {

// A missing state reads as false here and as 0 in Value, so absent options count as switched off.
bool Flag(const QoxStates& states, State index) {
  const auto state = states.At<QoxBool>(index);
  return state && state->GetValue();
}

double Value(const QoxStates& states, State index) {
  const auto state = states.At<QoxReal>(index);
  return state ? state->GetValue() : 0;
}

// Two-way wins over the direction. For a width of 3, two-way gives 1.5 on each side and kLeft
// gives 3 on the left and 0 on the right. An empty result leaves each wall the thickness from its
// profile.
std::optional<Thickness> Imprint(QoxImprintDirection direction, bool two_way, double width) {
  if (direction == QoxImprintDirection::kNone) return std::nullopt;
  if (two_way) return Thickness{width, QoxWallSide::kBoth};
  return Thickness{
      width, direction == QoxImprintDirection::kLeft ? QoxWallSide::kLeft : QoxWallSide::kRight};
}

Posts PostsOf(const QoxStates& states) {
  Posts posts{.diameter = Value(states, kPostDiameter),
              .offset = Value(states, kPostOffset),
              .draft = Value(states, kPostDraft)};
  if (const auto centers = states.At<QoxPoint2dSet>(kPostCenters))
    posts.centers = centers->GetPoint2s();
  if (const auto transform = states.At<QoxTransform>(kPostTransform))
    posts.transform = transform->GetTransform();
  return posts;
}

}  // namespace

Parameters Parameters::Of(const QoxFeature& feature, const QoxStates& states) {
  Parameters rib{
      .open_wires = states.At<QoxWireSet>(kOpenWires),
      .closed_wires = states.At<QoxWireSet>(kClosedWires),
      .width = Value(states, kWidth),
      .distance = Value(states, kDistance),
      .normal_to_plane = Flag(states, kNormalToPlane),
      .extend_profile = Flag(states, kExtendProfile),
      .extend_walls = Flag(states, kExtendProfile) &&
                      feature.GetBirthday() >= TvxFeatureRevision::kBornRibExtendsProfiles,
  };
  if (const auto body = states.At<QoxMatchedBody>(kBody)) rib.bodies = body->GetBodies();
  if (const auto end = states.At<QoxTerminationEnum>(kTermination)) rib.termination = end->Get();
  // The length is dropped and only the sense kept: (0, 0, 2) reversed becomes (0, 0, -1). Later
  // steps multiply this vector by distances, so it must have unit length.
  if (const auto direction = states.At<QoxVector3>(kDirection))
    rib.direction = direction->GetVector().normal() * (Flag(states, kReverse) ? -1 : 1);
  if (const auto imprint = feature.FindAttribute<QoxImprintAttribute>())
    rib.imprint = Imprint(imprint->GetDirection(), imprint->IsTwoWay(), Value(states, kWidth));
  // Leaving here keeps the post diameter at 0, which makes AddPosts return at once.
  if (!rib.normal_to_plane) return rib;

  rib.taper = Value(states, kTaper);
  // Growing both ways rules out the hold at the root, whatever the flag says.
  rib.hold_at_root = Flag(states, kHoldAtRoot) && rib.termination != QoxTermination::kBothWays;
  rib.posts = PostsOf(states);
  return rib;
}

// There is no feature here whose birthday could be asked, so the walls are extended whenever the
// profile is. The body list has one entry even if the packet's body is null, which leaves the null
// check to the computer.
Parameters Parameters::Of(const QoxRibPreviewPacket& packet) {
  Parameters rib{
      .bodies = {packet.GetBlankBody()},
      .termination = packet.GetTerminationType(),
      .distance = packet.GetDistance(),
      .direction = packet.GetDirectionVector().normal() * (packet.GetReverse() ? -1 : 1),
      .normal_to_plane = packet.GetNormalToPlane(),
      .extend_profile = packet.GetExtendProfile(),
      .extend_walls = packet.GetExtendProfile(),
      .imprint = Imprint(packet.GetImprintEnum(), packet.GetTwoWay(), packet.GetWidth()),
  };
  rib.width = packet.GetWidth();
  // Without a profile the wires stay null, and LayOut answers that with kInputMissing.
  if (const auto& profile = packet.GetProfile()) {
    rib.open_wires = profile->GetOpenWireSet();
    rib.closed_wires = profile->GetClosedWireSet();
  }
  if (!rib.normal_to_plane) return rib;

  rib.taper = packet.GetTaper();
  rib.hold_at_root = packet.GetControlThickAtRoot() && rib.termination != QoxTermination::kBothWays;
  rib.posts = {packet.GetPostCenters(), packet.GetPostDiameter(), packet.GetPostOffset(),
               packet.GetPostDraftAngle()};
  return rib;
}

}  // namespace QoxRib
