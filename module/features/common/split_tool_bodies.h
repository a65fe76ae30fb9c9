// The bodies that cut for a split, made from what the user chose. Each builder leaves exactly one
// new body in `tool`, and none after anything but plain success.
#pragma once

#include <vector>

#include "module/features/common/split_tool_options.h"
#include "platform/geometry/bbox.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/body.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"

namespace SplitUtil {

// One flat face that covers the box, facing as the plane or the face does.
WyxResult GetSplitToolBodyFromWorkPlane(const ZmoRef<QoxPlane>& plane, const BBox& blank_box,
                                        const ToolOptions& options, ObxBODY& tool);
WyxResult GetSplitToolBodyFromPlanarFace(const ZmoRef<QoxNode>& naming_node, const ObxFACE& face,
                                         const BBox& blank_box, const ToolOptions& options,
                                         ObxBODY& tool);
// A copy.
WyxResult GetSplitToolBodyFromSurface(const ZmoRef<QoxBody>& surface, const ToolOptions& options,
                                      ObxBODY& tool);
// A copy of the set's only wire, which has no sides.
WyxResult GetSplitToolBodyFromWireSet3D(const ZmoRef<QoxWireSet>& wires, const ToolOptions& options,
                                        ObxBODY& tool);
// Turns the sheet round when asked, marks it as a tool, makes it two-sided when asked, and hands it
// over; `sheet` is left empty on success.
WyxResult FinishToolBody(ScopedBody& sheet, bool reverse, const ToolOptions& options,
                         ObxBODY& tool);

// Grows the box by those of the entities.
void GetSplitBlankBBox(BBox& box, const std::vector<ObxENTITY>& entities);
// Sets it to that of the body.
void GetSplitBlankBBox(BBox& box, const ObxBODY& body);

}  // namespace SplitUtil
