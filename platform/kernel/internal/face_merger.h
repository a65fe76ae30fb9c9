// Merging neighbouring faces that lie on one surface.
#pragma once

#include <TopoDS_Shape.hxx>
#include <functional>

namespace obx::internal {

class Lineage;

bool LieOnOneSurface(const TopoDS_Shape& face, const TopoDS_Shape& neighbour);

// Merges the neighbours that `wanted` accepts and no no-merge mark divides, and the edges that this
// or an earlier algorithm left in pieces. Should that spoil a face, the shape stays as it is. Each
// of `carried`, if given, becomes its image.
TopoDS_Shape MergeFaces(
    const TopoDS_Shape& shape, Lineage& lineage,
    const std::function<bool(const TopoDS_Shape& face, const TopoDS_Shape& neighbour)>& wanted,
    std::vector<TopoDS_Shape>* carried = nullptr);

}  // namespace obx::internal
