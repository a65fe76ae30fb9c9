// Free-form edges that run along a line or a circle, rebuilt on that curve once their faces lie on
// analytic surfaces, so that the searches see them straight or round and healing intersects
// curves that it can solve exactly.
#pragma once

#include <TopoDS_Shape.hxx>

namespace obx::internal {

// Puts every free-form edge of `shape` that runs along a line or a circle, to within its
// tolerance, on that curve: the same vertices and direction, its curves on each face made again,
// its tolerance updated. An edge whose curve would not lie on all its faces, or would leave one of
// them unsound, stays as it was. The edges change in place, so they must be the caller's own.
// Returns how many were rebuilt.
int MakeEdgesAnalytic(const TopoDS_Shape& shape);

}  // namespace obx::internal
