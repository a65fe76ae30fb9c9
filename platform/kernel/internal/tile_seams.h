// Undoes what cutting a body into tiles divided, once the tiles are glued together again.
#pragma once

#include <TopoDS_Shape.hxx>
#include <functional>
#include <optional>

namespace obx::internal {

class Lineage;

// Joins the pieces of each face that a cut divided into one face, and the pieces of each straight
// edge of planes that a cut crossed into one edge; `made_by_cut` tells an edge or vertex that only
// the cutting made. Nothing when the pieces cannot be put together into closed shells: the lineage
// is then as it was.
std::optional<TopoDS_Shape> RejoinTiles(
    const TopoDS_Shape& solids, Lineage& lineage,
    const std::function<bool(const TopoDS_Shape&)>& made_by_cut);

// Whether each edge of the shell is used once in each direction, as a closed skin uses it.
bool UsesEachEdgeOnceEachWay(const TopoDS_Shape& shell);

}  // namespace obx::internal
