// The one way the kernel makes a solid from shells.
//
// A solid is only sound when it is forward and its shells face the right way: the skin out, each
// void in. A solid flagged reversed may measure a positive volume and pass the topology check, yet
// a boolean takes it for the space around it. So a maker never reverses a solid: it turns shells.
#pragma once

#include <TopoDS_Shape.hxx>
#include <TopoDS_Solid.hxx>

namespace obx::internal {

// A forward solid of the closed shells of `shell_or_solid`: the one that encloses the others is its
// skin, facing out, so that the point at infinity lies outside; the rest are voids, facing in.
// Open shells are left out. Null when there is no closed shell. A solid that is already sound
// comes back as it is.
TopoDS_Solid OutwardSolid(const TopoDS_Shape& shell_or_solid);

// The shape with each of its solids made outward, for shapes that come from files; the shape itself
// when all of them are sound already.
TopoDS_Shape WithOutwardSolids(const TopoDS_Shape& shape);

// True when `solid` is forward, its skin faces out and every void faces in.
bool IsOutwardSolid(const TopoDS_Shape& solid);

}  // namespace obx::internal
