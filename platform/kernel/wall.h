// Walls that stand on a flat wire: their outlines, and trimming them to a body.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/body.h"

class ObxTagManager;

namespace obx {

inline constexpr uint32_t kCannotOffsetWire = 0xE0120071;

// Continues an open wire along its end tangents. A straight end only gets longer.
WyxResult extend_wire(const ObxBODY& wire, double at_start, double at_end,
                      const ObxTagManager* tags = nullptr);

// A positive distance is to the left, seen against `normal`. Corners stay sharp.
WyxResult offset_planar_wire(const ObxBODY& wire, const ZuGeVector3d& normal, double distance,
                             ObxBODY& offset, const ObxPartition& partition);

struct WallSection {
  ZuGeVector3d normal;  // of the wire's plane
  double left = 0;
  double right = 0;
  double end_inset = 0;  // how far the ends of an open wall stop short of the wire's
};

// The outline of a wall along the wire: one closed wire, or for a closed wire the outer one and
// then the inner one.
WyxResult thicken_wire(const ObxBODY& wire, const WallSection& section, const ObxTagManager* tags,
                       std::vector<ScopedBody>& outlines, const ObxPartition& partition);

// For each edge that does not run along `sweep`, the closed wire around the area that it sweeps.
WyxResult outline_sweep(const ObxBODY& wire, const ZuGeVector3d& sweep, const ObxTagManager* tags,
                        std::vector<ScopedBody>& outlines, const ObxPartition& partition);

// Cuts the blank, which stays as it is, out of the tool, and keeps the pieces that touch any of
// `front`. That may leave the tool empty.
WyxResult trim_tool_body(const ObxBODY& tool, const ObxBODY& blank,
                         const std::vector<ObxBODY>& front);

// Where the two edges cross or touch.
std::vector<ZuGePoint3d> intersect_Edge_Edge(const ObxEDGE& a, const ObxEDGE& b);

}  // namespace obx
