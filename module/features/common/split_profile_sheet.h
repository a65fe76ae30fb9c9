// From a path in a sketch to a sheet that passes right through a box.
#pragma once

#include <optional>

#include "module/features/common/split_tool_bodies.h"
#include "platform/geometry/bbox.h"
#include "platform/geometry/line.h"
#include "platform/model/profiles/profile.h"

namespace SplitUtil {

// The path, prolonged to the box and swept through it. It faces to the left of the path, seen from
// above the sketch.
WyxResult GetSplitToolBodyFromSketchProfile(const ZmoRef<QoxWireSet>& profile,
                                            const BBox& blank_box, const ToolOptions& options,
                                            ObxBODY& tool);

// How far the box reaches from the origin along the direction; never less than a millimetre in all,
// unless the box is empty.
ZuGeInterval EvaluateExtrudeDist(const ZuGeVector3d& direction, const ZuGePoint3d& origin,
                                 const BBox& box);

// From each end of an open loop, straight on to where it leaves the box as seen along the sketch's
// normal. An end that misses the box has none. In sketch coordinates.
struct ExtensionCurves {
  std::optional<ZuGeLineSeg2d> start, end;
};
ExtensionCurves CreateExtensionCurve(const BBox& box, const ZmoRef<QoxWire2d>& wire);

// The same as named wire bodies. Fails when they would cross each other or the loop.
struct ExtensionWires {
  ScopedBody start, end;
};
WyxResult BuildLoopExtensionWires(const ZmoRef<QoxWire2d>& wire, const BBox& box,
                                  const ToolOptions& options, ExtensionWires& extensions);

// The wire and its extensions, moved by `offset` and swept into a one-sided sheet.
WyxResult ExtrudeProfileSheet(const ZmoRef<QoxWire>& wire, const ZuGeVector3d& sweep,
                              const ZuGeVector3d& offset, ExtensionWires extensions,
                              const ToolOptions& options, ObxBODY& sheet);

// The middle of a path's first curve, and the direction to its left there.
struct OrientationRef {
  ZuGePoint3d point;
  ZuGeVector3d direction;
  uint32_t profile_number;
};
std::optional<OrientationRef> GetProfileOrientationRef(const ZmoRef<QoxPath>& path);
// Whether the face that was swept from that curve points against the direction.
bool CheckLatFaceDirection(const ObxBODY& sheet, const OrientationRef& reference);

}  // namespace SplitUtil
