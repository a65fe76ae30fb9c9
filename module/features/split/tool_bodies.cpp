/*
 * Builds the body that a split cuts with, from a work plane, a planar face, a surface, a single 3D
 * wire or a sketch profile. The two plane sources meet in SheetInPlane, which spans a face over
 * the blank's box; that route, the surface and the sketch end in Finish, which turns, names and
 * hands over the sheet. The wire goes out without it. A sheet stays with its ScopedBody until
 * Finish releases it, so a step that fails leaves the caller's tool as it was.
 */
#include "module/features/split/tool_bodies.h"

#include "module/features/split/profile_sheet.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"

namespace SplitUtil {
namespace {

// The sheet is turned before it is made two-sided and released last, once the kernel steps have
// succeeded. Until then it belongs to the ScopedBody of the caller.
WyxResult Finish(ScopedBody& sheet, bool reverse, const ToolOptions& options, ObxBODY& tool) {
  WyxResult result = reverse ? obx::reverse_body(*sheet) : WyxResult();
  if (!options.no_naming) FqxSplitNameUtil::AddToolBodyAttrib(*sheet);
  if (result.Succeeded() && options.two_sided) result = obx::make_body_2d(*sheet);
  if (result.Succeeded()) tool = sheet.Release();
  return result;
}

WyxResult SheetInPlane(const ZuGePlane& plane, uint32_t naming_id, const BBox& blank_box,
                       const ToolOptions& options, ObxBODY& tool) {
  // The face takes its extent from the box, so an empty box counts as a missing input.
  if (blank_box.IsEmpty()) return Wyx::kInputMissing;
  const auto corners = QoxSketchUtil3d::ProjectBBoxToPlane(blank_box, plane);
  ScopedBody sheet;
  const WyxResult made =
      obx::make_bounding_face(corners[0], corners[1], corners[2], *sheet, options.partition);
  if (!made.Succeeded()) return made;

  if (!options.no_naming) {
    const ObxFACE face = obx::get_face(*sheet);
    FqxNameUtil::MakeGenTagAttrib(face, options.feature, {.primitive_face_tag = naming_id});
    FqxSplitNameUtil::SetFeatureOrientCurve(*sheet, plane.pointOnPlane(), plane.xAxis());
    FqxSplitNameUtil::SetProfilePositionCurve(face, plane.pointOnPlane(), plane.yAxis());
  }
  return Finish(sheet, options.reverse, options, tool);
}

}  // namespace

WyxResult GetSplitToolBodyFromWorkPlane(const ZmoRef<QoxPlane>& plane, const BBox& blank_box,
                                        const ToolOptions& options, ObxBODY& tool) {
  if (!plane) return Wyx::kInputMissing;
  return SheetInPlane(plane->GetPlane(), plane->GetNodeId(), blank_box, options, tool);
}

WyxResult GetSplitToolBodyFromPlanarFace(const ZmoRef<QoxNode>& naming_node, const ObxFACE& face,
                                         const BBox& blank_box, const ToolOptions& options,
                                         ObxBODY& tool) {
  // A face that yields no plane is a missing input. The naming node supplies nothing but the id
  // for the tag, yet it must be there even with no_naming.
  const auto plane = obx::get_plane(face);
  if (!plane || !naming_node) return Wyx::kInputMissing;
  return SheetInPlane(*plane, naming_node->GetNodeId(), blank_box, options, tool);
}

WyxResult GetSplitToolBodyFromSurface(const ZmoRef<QoxBody>& surface, const ToolOptions& options,
                                      ObxBODY& tool) {
  if (!surface) return Wyx::kInputMissing;
  // Finish may reverse and tag what it gets, so it works on a copy and the source surface stays as
  // it is.
  ScopedBody copy;
  const WyxResult copied = obx::copy_body(surface->GetModelerBody(), *copy, options.partition);
  if (!copied.Succeeded()) return copied;
  if (!options.no_naming) FqxNameUtil::ConvertFeatureIdentifier(options.feature, *copy);
  return Finish(copy, options.reverse, options, tool);
}

WyxResult GetSplitToolBodyFromWireSet3D(const ZmoRef<QoxWireSet>& wires, const ToolOptions& options,
                                        ObxBODY& tool) {
  // Exactly one wire is taken. The options reverse, two_sided and no_naming have no effect here,
  // since the copy does not pass through Finish.
  if (!wires || wires->GetMembers().size() != 1) return Wyx::kInputMissing;
  const auto wire = wires->GetMembers().At<QoxWire>(0);
  const ObxBODY copy = wire ? wire->CopyWireBody(options.feature, options.partition) : ObxBODY();
  if (!copy) return WyxResult(TvxMessage::kProfileBroken, kSource);
  tool = copy;
  return {};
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
  // The stretch along the sketch normal that the blank takes up. For a reach from -2 to 8 the
  // sheet starts 2 behind the sketch plane and is swept over a length of 10.
  const ZuGeInterval reach = EvaluateExtrudeDist(normal, placement.origin(), blank_box);
  ExtensionWires extensions;
  ScopedBody sheet;
  WyxResult result = BuildLoopExtensionWires(wire, blank_box, options, extensions);
  if (result.Succeeded())
    result = ExtrudeProfileSheet(wire, normal * reach.length(), normal * reach.lower,
                                 std::move(extensions), options, *sheet);
  if (!result.Succeeded()) return result;

  std::optional<OrientationRef> left = GetProfileOrientationRef(path);
  if (left) left->point += normal * reach.at(0.5);
  // Without an orientation reference this is false, and options.reverse alone decides.
  const bool faces_right = left && CheckLatFaceDirection(*sheet, *left);
  // The two flags cancel out: a sheet that faces right is turned when reverse is off and left
  // alone when it is on, so the result does not depend on how the profile was drawn.
  return Finish(sheet, faces_right != options.reverse, options, tool);
}

void GetSplitBlankBBox(BBox& box, const std::vector<ObxENTITY>& entities) {
  // Adds to what the box already holds, while the overload for a body replaces it.
  for (const ObxENTITY& entity : entities) box.Extend(obx::get_entity_box(entity));
}

void GetSplitBlankBBox(BBox& box, const ObxBODY& body) { box = obx::get_entity_box(body); }

}  // namespace SplitUtil
