// Sizes of entities, in centimetres. A null entity measures nothing.
#pragma once

#include "platform/geometry/bbox.h"
#include "platform/kernel/entity.h"

namespace obx {

// Of its solids.
double get_volume(const ObxENTITY& entity);
double get_area(const ObxENTITY& entity);
// Tight: with no gap for tolerances.
BBox get_entity_box(const ObxENTITY& entity);
// A full check of topology and geometry, which can cost more than a boolean.
bool is_valid_body(const ObxBODY& body);
// Every solid of the body is forward, its skin faces out and each void in. The full check misses
// a solid flagged reversed, which a boolean takes for the space around it.
bool has_outward_solids(const ObxBODY& body);

}  // namespace obx
