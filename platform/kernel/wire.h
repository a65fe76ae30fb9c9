// Wire bodies made from curves, and what is asked of a wire before it is swept.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/curve.h"
#include "platform/geometry/plane.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

// One edge for each bounded curve, running as the curve does; each must start where the one before
// it ends. The wire is closed when the last ends where the first starts. `edges` gets the edges in
// the order of the curves.
WyxResult build_wire(const std::vector<const ZuGeCurve3d*>& curves, ObxBODY& body,
                     const ObxPartition& partition, std::vector<ObxEDGE>* edges = nullptr);

// Each of these takes a wire, or a body for its first wire.
bool is_closed_wire(const ObxENTITY& wire);
// Also true where it only touches itself.
bool is_wire_self_intersecting(const ObxENTITY& wire);
// Nothing for a wire that is straight or not flat. A closed wire runs counter-clockwise about the
// normal.
std::optional<ZuGePlane> wire_plane_pr(const ObxENTITY& wire);

}  // namespace obx
