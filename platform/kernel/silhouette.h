// The outline of a body seen along a direction, in space: the curves where its faces turn from
// facing the eye to facing away, and its edges where such a turn is sharp.
#pragma once

#include "platform/base/result.h"
#include "platform/geometry/vector3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

inline constexpr uint32_t kNoSilhouette = 0xE0120080;

// A new wire body in the partition with a wire for each closed outline of the body, seen along
// `direction`, hidden parts included. The curves are found to within kSilhouetteGap (boolean.h).
// Fails with kNoSilhouette when the body shows none, as a flat sheet seen edge on.
WyxResult make_silhouette_wires(const ObxBODY& body, const ZuGeVector3d& direction,
                                const ObxPartition& partition, ObxBODY& wires);

}  // namespace obx
