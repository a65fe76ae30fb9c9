// Whether a body that was made again is the one made before, so that what holds it can be left as
// it was.
#pragma once

#include "platform/kernel/entity.h"

namespace obx {

// The two hold the same shape as the kernel stores it: the same faces, edges and vertices in the
// same order, on the same geometry to the last bit, with the same tolerances and placement. Names,
// ids and attributes are not compared. Two null bodies are the same; a null and another are not.
bool has_same_shape(const ObxBODY& body, const ObxBODY& other);

}  // namespace obx
