// The surfaces that faces lie on.
#pragma once

#include "platform/kernel/entity.h"

namespace obx {

bool is_PlanarFace(const ObxFACE& face);
bool is_CylindricalFace(const ObxFACE& face);

}  // namespace obx
