// Joining sheets along their free edges.
#pragma once

#include "platform/base/result.h"
#include "platform/kernel/entity.h"

namespace obx {

// Moves the faces of `tool` into `body` and consumes it. Free edges within `tolerance` of each
// other become one, and a sheet that this closes becomes a solid. Faces that meet nothing stay as
// lumps.
WyxResult stitch(const ObxBODY& body, const ObxBODY& tool, double tolerance = 1e-6);

}  // namespace obx
