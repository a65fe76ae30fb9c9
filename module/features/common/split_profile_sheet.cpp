/*
 * Builds the sheet that cuts a split from a sketch path. GetSplitToolBodyFromSketchProfile
 * measures the blank's box along the sketch normal, BuildLoopExtensionWires prolongs the open ends
 * in sketch coordinates, and ExtrudeProfileSheet joins them to a copy of the wire, moves the whole
 * to one end of the box and sweeps it to the other. The facing of the sheet is then compared with
 * the left of the path, and FinishToolBody turns it round if needed and hands it over.
 */
#include "module/features/common/split_profile_sheet.h"

#include <algorithm>

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/line2.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "platform/naming/tag_managers.h"

namespace SplitUtil {
namespace {

constexpr double kShortestSweep = 0.1;
// The tagging schemes of the swept sheet of the older features, and of the extruded one.
constexpr uint32_t kSweptSheetScheme = 0;
constexpr uint32_t kExtrudedSheetScheme = 3;

// The numbers are those in the names of the extensions.
enum class End : uint32_t { kStart = 1, kEnd = 2 };

// In sketch coordinates; its z range means nothing.
BBox OutlineOf(BBox box, const ZuGeMatrix3d& placement) {
  // The margin is added while the box is still in model axes; the extensions then end just past
  // the blank.
  box.Grow(kBoxMargin);
  return box.TransformBy(placement.inverse());
}

// Clips a ray against the outline, one axis at a time: `enters` is the last distance at which it
// comes in, `leaves` the first at which it goes out. From (2, 3) along (1, 1) in an outline from
// (0, 0) to (10, 6), x allows 11.3 and y allows 4.24, so the segment ends at (5, 6). A start
// outside the box still gets a segment if the ray passes through.
std::optional<ZuGeLineSeg2d> Prolong(const ZuGePoint2d& from, const ZuGeVector2d& direction,
                                     const BBox& outline) {
  const ZuGePoint3d start(from.x, from.y, 0);
  const ZuGeVector3d along = ZuGeVector3d(direction.x, direction.y, 0).normal();
  if (along.isZeroLength()) return std::nullopt;
  double enters = 0, leaves = HUGE_VAL;
  for (const int axis : {0, 1}) {
    const double to_min = outline.min[axis] - start[axis], to_max = outline.max[axis] - start[axis];
    // Parallel to these two sides, the ray either misses the box or is not limited by them;
    // dividing by `along` would blow up.
    if (std::abs(along[axis]) < ZuGeContext::gTol.equalVector()) {
      if (to_min > 0 || to_max < 0) return std::nullopt;
      continue;
    }
    enters = std::max(enters, std::min(to_min / along[axis], to_max / along[axis]));
    leaves = std::min(leaves, std::max(to_min / along[axis], to_max / along[axis]));
  }
  // The ray misses the box, points away from it, or has too little left to run for a usable edge.
  if (leaves < enters || leaves < obx::get_distance_tolerance()) return std::nullopt;
  return ZuGeLineSeg2d(from, from + ZuGeVector2d(along.x, along.y) * leaves);
}

// An extension leaves its own curve at a tangent, where a point of contact is only found roughly.
bool RunsIntoLoop(const ZuGeLineSeg2d& extension, const QoxLoop& loop) {
  const auto is_elsewhere = [&](const ZuGePoint2d& point) {
    return point.distanceTo(extension.startPoint()) > obx::get_fit_tolerance();
  };
  return std::ranges::any_of(loop.GetTraversals(), [&](const QoxCurveTraversal& traversal) {
    const auto curve = traversal.AllocZuGeCurve2d();
    return curve && std::ranges::any_of(extension.intersections(*curve), is_elsewhere);
  });
}

WyxResult BuildExtension(const ZuGeLineSeg2d& extension, End end, const QoxWire2d& wire,
                         const ToolOptions& options, ScopedBody& body) {
  if (RunsIntoLoop(extension, wire.GetLoop()))
    return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);
  const ZuGeMatrix3d placement = wire.GetPlanarSketch()->GetPlacement();
  const auto in_space = [&](const ZuGePoint2d& point) {
    return placement * ZuGePoint3d(point.x, point.y, 0);
  };
  ZuGeLineSeg3d line(in_space(extension.startPoint()), in_space(extension.endPoint()));
  // Prolong runs outward from the loop, so the line at the start is turned to run into it, the way
  // the loop itself goes.
  if (end == End::kStart) line.reverseParam();
  std::vector<ObxEDGE> edges;
  const WyxResult built = obx::build_wire({&line}, *body, options.partition, &edges);
  if (!built.Succeeded()) return built;

  // A line and its extension sweep out one face, so they share a name.
  const auto& traversals = wire.GetLoop().GetTraversals();
  const auto& curve = (end == End::kStart ? traversals.front() : traversals.back()).curve;
  FqxNameUtil::MakeGenTagAttrib(edges.front(), options.feature,
                                ZmoIs<QoxLine2>(curve)
                                    ? QoxWire::GenTagOf(curve)
                                    : FqxGenTag{.extent_edge = static_cast<uint32_t>(end)});
  return {};
}

}  // namespace

// The corners are projected on the unit direction, so the length of `direction` has no effect.
// With the origin at z 1, direction (0, 0, 2) and a box from z 3 to 8, the result is 2 to 7. A box
// flat at z 3 gives 1.9 to 2: only the lower end gives way.
ZuGeInterval EvaluateExtrudeDist(const ZuGeVector3d& direction, const ZuGePoint3d& origin,
                                 const BBox& box) {
  if (box.IsEmpty()) return {0, 0};
  ZuGeInterval reach{DBL_MAX, -DBL_MAX};
  for (const ZuGePoint3d& corner : box.Corners()) {
    const double distance = direction.normal().dotProduct(corner - origin);
    reach = {std::min(reach.lower, distance), std::max(reach.upper, distance)};
  }
  return {std::min(reach.lower, reach.upper - kShortestSweep), reach.upper};
}

ExtensionCurves CreateExtensionCurve(const BBox& box, const ZmoRef<QoxWire2d>& wire) {
  const QoxLoop& loop = wire->GetLoop();
  if (box.IsEmpty() || wire->IsNull() || loop.IsClosed()) return {};
  const auto first = loop.GetTraversals().front().AllocZuGeCurve2d();
  const auto last = loop.GetTraversals().back().AllocZuGeCurve2d();
  if (!first || !last) return {};
  const BBox outline = OutlineOf(box, wire->GetPlanarSketch()->GetPlacement());
  // The derivative at the first point leads into the loop, so it is negated to lead out; at the
  // last point it leads out already.
  return {Prolong(first->startPoint(), -first->evalDerivative(first->interval().lower), outline),
          Prolong(last->endPoint(), last->evalDerivative(last->interval().upper), outline)};
}

WyxResult BuildLoopExtensionWires(const ZmoRef<QoxWire2d>& wire, const BBox& box,
                                  const ToolOptions& options, ExtensionWires& extensions) {
  const auto [start, end] = CreateExtensionCurve(box, wire);
  if (start && end && start->intersectWith(*end))
    return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);
  WyxResult result;
  if (start) result = BuildExtension(*start, End::kStart, *wire, options, extensions.start);
  if (end && result.Succeeded())
    result = BuildExtension(*end, End::kEnd, *wire, options, extensions.end);
  return result;
}

WyxResult ExtrudeProfileSheet(const ZmoRef<QoxWire>& wire, const ZuGeVector3d& sweep,
                              const ZuGeVector3d& offset, ExtensionWires extensions,
                              const ToolOptions& options, ObxBODY& sheet) {
  ScopedBody profile(wire->CopyWireBody(options.feature, options.partition));
  if (!*profile) return WyxResult(TvxMessage::kProfileBroken, kSource);
  if (obx::is_wire_self_intersecting(*profile))
    return WyxResult(TvxMessage::kProfileSweepsNothing, kSource);
  // Taken while the body has only the wire's own edges: after the union the first edge could be an
  // extension, and after the move the point would be off by `offset`.
  const ZuGePoint3d on_profile = obx::edge_mid_position(obx::get_all_edges(*profile).front());

  WyxResult result;
  for (const ObxBODY& extension : {*extensions.start, *extensions.end})
    if (extension && result.Succeeded()) result = obx::unite(extension, *profile);
  if (result.Succeeded()) result = obx::translate_body(offset, *profile);
  // The feature's age picks the builder and the tagging scheme together: older features keep the
  // sweep with scheme 0, newer ones extrude with scheme 3 and then merge faces. Changing either
  // for an existing feature could change the names of its faces.
  const bool extrudes = options.birthday >= TvxFeatureRevision::kBornSplitExtrudesProfiles;
  const FqxTagMgrSweep tags(
      options.feature, wire->GetLoopId(), FqxTagMgrSweep::Side::kFirst,
      {.tagging_version = extrudes ? kExtrudedSheetScheme : kSweptSheetScheme});
  if (result.Succeeded() && extrudes) {
    result = ObxExtrude{.profile = *profile, .sweep = sweep, .tags = &tags}.compute();
    if (result.Succeeded()) result = obx::merge_faces(*profile);
  } else if (result.Succeeded()) {
    result = obx::sweep_profile_vec_to_single_sided_sheet(*profile, sweep, &tags);
  }
  if (!result.Succeeded()) return result;

  FqxSplitNameUtil::SetFeatureOrientCurve(*profile, on_profile, sweep);
  sheet = profile.Release();
  return {};
}

std::optional<OrientationRef> GetProfileOrientationRef(const ZmoRef<QoxPath>& path) {
  const std::vector<QoxLoop> loops = path->GetLoops();
  if (loops.empty() || loops.front().GetTraversals().empty()) return std::nullopt;
  const QoxCurveTraversal& first = loops.front().GetTraversals().front();
  const auto curve = first.AllocZuGeCurve3d();
  if (!curve) return std::nullopt;
  // Left is the sketch normal crossed with the tangent: with the normal along +z and the path
  // running along +x, this gives +y.
  const ZuGeVector3d normal = path->GetPlanarSketch()->GetPlacement().axis(2);
  return OrientationRef{curve->midPoint(),
                        normal.crossProduct(curve->evalDerivative(curve->interval().at(0.5))),
                        QoxWire::GenTagOf(first.curve).profile_number};
}

bool CheckLatFaceDirection(const ObxBODY& sheet, const OrientationRef& reference) {
  const ObxFACE face = FqxSplitNameUtil::GetLatFace(sheet, reference.profile_number);
  // A sheet without such a face answers false, the same as one that faces left.
  return face && obx::face_normal(face, reference.point).dotProduct(reference.direction) < 0;
}

WyxResult GetSplitToolBodyFromSketchProfile(const ZmoRef<QoxWireSet>& profile,
                                            const BBox& blank_box, const ToolOptions& options,
                                            ObxBODY& tool) {
  const auto wire = profile ? profile->GetMembers().At<QoxWire2d>(0) : nullptr;
  const auto path =
      wire ? wire->GetFragment()->GetImmediateKindOfPredecessor<QoxPath>(wire) : nullptr;
  if (!path || !path->GetPlanarSketch()) return Wyx::kInputMissing;

  const ZuGeMatrix3d placement = path->GetPlanarSketch()->GetPlacement();
  const ZuGeVector3d normal = placement.axis(2).normal();
  const ZuGeInterval reach = EvaluateExtrudeDist(normal, placement.origin(), blank_box);
  ExtensionWires extensions;
  ScopedBody sheet;
  WyxResult result = BuildLoopExtensionWires(wire, blank_box, options, extensions);
  // The profile is first moved to the lower end and then swept over the whole length: for a reach
  // of 2 to 7 it starts at 2 and runs 5.
  if (result.Succeeded())
    result = ExtrudeProfileSheet(wire, normal * reach.length(), normal * reach.lower,
                                 std::move(extensions), options, *sheet);
  if (!result.Succeeded()) return result;

  std::optional<OrientationRef> left = GetProfileOrientationRef(path);
  // The reference lies in the sketch plane, which the sheet need not cross, so it is raised to the
  // middle of the sweep before the normal is read there: by 4.5 for a reach of 2 to 7.
  if (left) left->point += normal * reach.at(0.5);
  // The sheet is turned when just one of the two holds; one that faces right already is what
  // `reverse` asks for. Without a reference, `reverse` alone decides.
  const bool faces_right = left && CheckLatFaceDirection(*sheet, *left);
  return FinishToolBody(sheet, faces_right != options.reverse, options, tool);
}

}  // namespace SplitUtil
