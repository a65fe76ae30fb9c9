/*
 * Makes a split's tool body from a plane, a flat face, a surface or a wire. Planes and faces share
 * SheetInPlane, which lays one face over the blank's box and names it, while a surface is copied.
 * Both ways end in FinishToolBody, which sets the facing, the tool mark and the two-sidedness
 * before it hands the body over; a wire skips that step.
 */
#include "module/features/common/split_tool_bodies.h"

#include "module/resources/message_ids.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"

namespace SplitUtil {
namespace {

WyxResult SheetInPlane(const ZuGePlane& plane, uint32_t naming_id, const BBox& blank_box,
                       const ToolOptions& options, ObxBODY& tool) {
  // An empty box has no corners to project.
  if (blank_box.IsEmpty()) return Wyx::kInputMissing;
  const auto corners = QoxSketchUtil3d::ProjectBBoxToPlane(blank_box, plane);
  ScopedBody sheet;
  const WyxResult made =
      obx::make_bounding_face(corners[0], corners[1], corners[2], *sheet, options.partition);
  if (!made.Succeeded()) return made;

  // The face carries the id of the plane or naming node, and the plane's point and its x and y
  // axes are recorded as the sheet's orientation and position.
  if (!options.no_naming) {
    const ObxFACE face = obx::get_face(*sheet);
    FqxNameUtil::MakeGenTagAttrib(face, options.feature, {.primitive_face_tag = naming_id});
    FqxSplitNameUtil::SetFeatureOrientCurve(*sheet, plane.pointOnPlane(), plane.xAxis());
    FqxSplitNameUtil::SetProfilePositionCurve(face, plane.pointOnPlane(), plane.yAxis());
  }
  return FinishToolBody(sheet, options.reverse, options, tool);
}

}  // namespace

// The body is released only when each step has worked; after a failure `sheet` still owns it and
// `tool` is not written. Without a turn, `result` starts as a success.
WyxResult FinishToolBody(ScopedBody& sheet, bool reverse, const ToolOptions& options,
                         ObxBODY& tool) {
  WyxResult result = reverse ? obx::reverse_body(*sheet) : WyxResult();
  if (!options.no_naming) FqxSplitNameUtil::AddToolBodyAttrib(*sheet);
  if (result.Succeeded() && options.two_sided) result = obx::make_body_2d(*sheet);
  if (result.Succeeded()) tool = sheet.Release();
  return result;
}

WyxResult GetSplitToolBodyFromWorkPlane(const ZmoRef<QoxPlane>& plane, const BBox& blank_box,
                                        const ToolOptions& options, ObxBODY& tool) {
  if (!plane) return Wyx::kInputMissing;
  return SheetInPlane(plane->GetPlane(), plane->GetNodeId(), blank_box, options, tool);
}

WyxResult GetSplitToolBodyFromPlanarFace(const ZmoRef<QoxNode>& naming_node, const ObxFACE& face,
                                         const BBox& blank_box, const ToolOptions& options,
                                         ObxBODY& tool) {
  const auto plane = obx::get_plane(face);
  if (!plane || !naming_node) return Wyx::kInputMissing;
  return SheetInPlane(*plane, naming_node->GetNodeId(), blank_box, options, tool);
}

WyxResult GetSplitToolBodyFromSurface(const ZmoRef<QoxBody>& surface, const ToolOptions& options,
                                      ObxBODY& tool) {
  if (!surface) return Wyx::kInputMissing;
  ScopedBody copy;
  // The copy is what gets renamed and turned, so the surface's own body keeps its names and its
  // facing.
  const WyxResult copied = obx::copy_body(surface->GetModelerBody(), *copy, options.partition);
  if (!copied.Succeeded()) return copied;
  if (!options.no_naming) FqxNameUtil::ConvertFeatureIdentifier(options.feature, *copy);
  return FinishToolBody(copy, options.reverse, options, tool);
}

WyxResult GetSplitToolBodyFromWireSet3D(const ZmoRef<QoxWireSet>& wires, const ToolOptions& options,
                                        ObxBODY& tool) {
  if (!wires || wires->GetMembers().size() != 1) return Wyx::kInputMissing;
  const auto wire = wires->GetMembers().At<QoxWire>(0);
  // FinishToolBody is not called for this copy, so `reverse` and `two_sided` have no effect on a
  // wire.
  const ObxBODY copy = wire ? wire->CopyWireBody(options.feature, options.partition) : ObxBODY();
  if (!copy) return WyxResult(TvxMessage::kProfileBroken, kSource);
  tool = copy;
  return {};
}

// What the box holds already stays in it, so an empty list leaves it unchanged.
void GetSplitBlankBBox(BBox& box, const std::vector<ObxENTITY>& entities) {
  for (const ObxENTITY& entity : entities) box.Extend(obx::get_entity_box(entity));
}

void GetSplitBlankBBox(BBox& box, const ObxBODY& body) { box = obx::get_entity_box(body); }

}  // namespace SplitUtil
