/*
 * Builds the emboss tool that follows the blank's own surface, and holds the steps that the
 * wrapping builder reuses. BuildEmbossToolBody copies and checks the profiles, measures the blank,
 * has the wire set make prisms through BuildFromWire, and cuts those prisms out of a thickened
 * skin of the faces found by raycast. MeasureBlank leaves the extrude distance in a member that
 * BuildFromWire reads, so it has to run first. AnchorOn likewise leaves the anchor and axis that
 * GetDimInfos reads once the tool is built.
 */
#include "module/features/emboss/offset_builder.h"

#include <algorithm>

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/cast.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/thicken.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/naming/emboss_name_util.h"
#include "platform/naming/tag_managers.h"

using namespace QoxEmbossError;

namespace {

// A profile flush with the blank's outline passes, since an overshoot counts only beyond the
// distance tolerance. The z extents are not compared: both boxes are taken in the frame of the
// profile plane, and how far the blank lies from that plane does not matter here.
bool ReachesBeyond(const BBox& profile, const BBox& body) {
  constexpr double kSlack = obx::get_distance_tolerance();
  return profile.min.x < body.min.x - kSlack || profile.max.x > body.max.x + kSlack ||
         profile.min.y < body.min.y - kSlack || profile.max.y > body.max.y + kSlack;
}

}  // namespace

WyxResult QoxEmbossOffsetToolBodyBuilder::BuildEmbossToolBody(const QoxWireSet& wires,
                                                              const ObxBODY& blank, ObxBODY& tool) {
  Profiles profiles;
  WyxResult result = CopyProfiles(wires, profiles);
  if (!result.Succeeded()) return result;
  // The first profile speaks for the whole set. There is a first one, because CopyProfiles fails
  // on an empty set.
  const auto own_plane = obx::wire_plane_pr(*profiles.front());
  if (!own_plane) return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);

  // The origin comes from the profile but the normal from the settings, so that distances and
  // outlines are measured along the direction of the sweep.
  const ZuGePlane plane(own_plane->pointOnPlane(), settings_.direction);
  // Has to come before the prisms are built: until MeasureBlank has run, the extrude distance is 0
  // and a prism would reach no further than the depth.
  result = MeasureBlank(plane, profiles, blank);
  if (result.Succeeded()) result = wires.BuildToolBody(*this, tool);
  if (!result.Succeeded()) return result;

  ObxCast cast;
  // At this point the tool is still the bare prisms. A raycast that succeeds without finding a
  // face is treated like one that fails, as there would be nothing to make a skin from.
  result = obx::find_intersecting_faces_raycast(blank, tool, plane, settings_.depth, cast);
  if (!result.Succeeded() || cast.faces.empty())
    return WyxResult(TvxMessage::kProfileMissesBody, kSource);

  ScopedBody skin;
  result = obx::make_sheet_from_faces(cast.faces, *skin, settings_.partition);
  // Before then the emboss passed whole over the holes of the faces that it lies on.
  const bool covers_holes = settings_.birthday < TvxFeatureRevision::kBornEmbossFollowsHoles &&
                            std::ranges::any_of(cast.faces, [](const ObxFACE& face) {
                              return obx::get_all_loops(face).size() > 1;
                            });
  // Holes are covered while the skin is still a sheet; the next step gives it thickness.
  if (result.Succeeded() && covers_holes) result = obx::cover_face_holes(*skin);
  if (result.Succeeded()) result = Thicken(*skin);
  // The tool goes in as the prisms and comes out as the emboss, so the anchor can be looked for
  // only after this.
  if (result.Succeeded()) result = obx::build_intersection_emboss_body(cast, tool, *skin);
  if (result.Succeeded()) AnchorOn(tool);
  return result;
}

// Sweeps one profile to both sides of its plane by moving it back half the length and sweeping the
// whole. With an extrude distance of 10 and a depth of -2, half is 12, so the copy moves to -12
// and the sweep of 24 ends at +12. The absolute value keeps a negative depth from shortening the
// prism.
WyxResult QoxEmbossOffsetToolBodyBuilder::BuildFromWire(const ZmoRef<QoxWire>& wire,
                                                        ObxBODY& body) {
  // The prism must pass through the skin as well as the blank.
  const ZuGeVector3d half = settings_.direction * (extrude_distance_ + std::abs(settings_.depth));
  const FqxTagMgrSweep tags(settings_.feature, wire->GetLoopId(), FqxTagMgrSweep::Side::kFirst,
                            settings_.tags);
  WyxResult result = CopyProfile(wire, body);
  if (result.Succeeded()) result = obx::translate_body(-half, body);
  return result.Succeeded() ? obx::sweep_profile_vec(body, half * 2, /*taper=*/0, &tags) : result;
}

std::vector<QoxFeatureDimInfo> QoxEmbossOffsetToolBodyBuilder::GetDimInfos(
    const ZmoRef<QoxReal>& depth, const ZmoRef<QoxReal>&) const {
  return DepthDimension(settings_.direction, depth);
}

// A member that is not a QoxWire2d counts as missing input, while a wire that yields no body is
// reported as a broken profile.
WyxResult QoxEmbossOffsetToolBodyBuilder::CopyProfile(const ZmoRef<QoxState>& wire,
                                                      ObxBODY& copy) const {
  const auto flat = ZmoCast<QoxWire2d>(wire);
  if (!flat) return Wyx::kInputMissing;
  copy = flat->CopyWireBody(settings_.feature, settings_.partition);
  return copy ? WyxResult() : WyxResult(TvxMessage::kProfileBroken, kSource);
}

WyxResult QoxEmbossOffsetToolBodyBuilder::CopyProfiles(const QoxWireSet& wires,
                                                       Profiles& copies) const {
  for (const auto& wire : wires.GetMembers()) {
    // The slot is made before the copy, so the body has an owner even if a later check fails. The
    // reference holds for this pass only, since the next emplace_back may move the elements.
    ObxBODY& copy = *copies.emplace_back();
    if (const WyxResult copied = CopyProfile(wire, copy); !copied.Succeeded()) return copied;
    if (obx::is_wire_self_intersecting(copy))
      return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);
  }
  return copies.empty() ? Wyx::kInputMissing : WyxResult();
}

WyxResult QoxEmbossOffsetToolBodyBuilder::MeasureBlank(const ZuGePlane& plane,
                                                       const Profiles& profiles,
                                                       const ObxBODY& blank) {
  extrude_distance_ = obx::EvaluateExtrudeDist(plane, blank);
  // A distance within tolerance would give a prism without usable length, so it ends here, before
  // the outlines are compared.
  if (extrude_distance_ <= obx::get_distance_tolerance()) return Wyx::kInputMissing;
  const BBox outline = obx::get_body_bounding_box(blank, plane);
  for (const ScopedBody& profile : profiles)
    if (ReachesBeyond(obx::get_body_bounding_box(*profile, plane), outline))
      return WyxResult(TvxMessage::kProfileBeyondBody, kSource);
  return {};
}

WyxResult QoxEmbossOffsetToolBodyBuilder::Thicken(const ObxBODY& sheet, uint32_t loop_id) const {
  const FqxTagMgrEmboss tags(settings_.feature, loop_id, settings_.tags);
  // The sign picks the side: a depth of 3 thickens by 3 when material is added and by -3 when it
  // is removed.
  return obx::thicken_body(sheet, settings_.adds_material ? settings_.depth : -settings_.depth,
                           &tags);
}

// If the chosen face yields no boundary point, it is still returned, and the anchor and axis keep
// what they held. A tool with nothing but rim faces gives a null face.
ObxFACE QoxEmbossOffsetToolBodyBuilder::AnchorOn(const ObxBODY& tool) {
  for (const ObxFACE& face : obx::get_all_faces(tool)) {
    if (FqxEmbossNameUtil::IsEmbossRimFace(face)) continue;
    if (const auto at = obx::get_point_on_face_boundary(face)) {
      anchor_ = at->point;
      // The normal is that of the neighbour across the edge, so the dimension's plane lies against
      // the neighbour and not against the face returned.
      axis_ = obx::face_normal(obx::get_adjacent_face(at->edge, face), anchor_);
    }
    return face;
  }
  return {};
}

ZuGeMatrix3d QoxEmbossOffsetToolBodyBuilder::DimensionPlane() const {
  return ZuGeMatrix3d::planeToWorld({anchor_, axis_});
}

std::vector<QoxFeatureDimInfo> QoxEmbossOffsetToolBodyBuilder::DepthDimension(
    const ZuGeVector3d& direction, const ZmoRef<QoxReal>& depth) const {
  // Without an axis there is no plane to draw in, and without a direction the dimension would have
  // no length.
  if (axis_.isZeroLength() || direction.isZeroLength()) return {};
  // The line runs from the anchor against the direction: with a depth of 3 it ends 3 units behind
  // the anchor.
  return {{{anchor_, anchor_ - direction * settings_.depth},
           DimensionPlane(),
           QoxDimType::kLinear,
           depth}};
}
