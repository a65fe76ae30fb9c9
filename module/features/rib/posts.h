// Posts: cylinders that stand on points of a rib's curves.
#pragma once

#include "module/features/rib/tool_body.h"

namespace QoxRib {

// Joins them to the tool. Above a post that is sunk, the wall is cut away. A point that lies on
// none of the curves is passed over.
WyxResult AddPosts(const FeatureRun& run, const Parameters& rib, const Layout& layout,
                   ToolBody& tool);

}  // namespace QoxRib
