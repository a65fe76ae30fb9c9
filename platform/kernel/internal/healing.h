// Closing the gaps that faces leave when they go, by growing their neighbours.
#pragma once

#include <TopoDS_Shape.hxx>
#include <vector>

namespace obx::internal {

class Change;

// Which gaps must close: all of them, or else the healing fails; or those that can, while the faces
// of the others stay.
enum class Gaps { kAll, kWhereTheyCan };

// Takes `faces` out of `solid` and heals the gaps, or throws a refusal with kCannotHeal when a gap
// that must close stays open. Each connected group of faces is rebuilt from the faces of the solid
// around it. On a large solid with many small groups the solid is first cut into tiles between the
// groups, each tile is healed on a thread of its own, and the tiles are joined again and their
// seams merged, so that a group costs what its neighbourhood holds rather than the whole solid.
TopoDS_Shape HealFaces(Change& change, const TopoDS_Shape& solid,
                       const std::vector<TopoDS_Shape>& faces, Gaps gaps);

}  // namespace obx::internal
