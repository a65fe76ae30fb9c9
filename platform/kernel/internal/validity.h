// Whether a shape passes the kernel's full check, in a time that grows with its entities.
//
// The kernel's own check tests each wire of a face against every other, for crossings and for which
// lies inside which, so a plate of a few thousand holes takes seconds. Yet two wires whose boxes on
// the face do not meet can neither cross nor hold one another. So a face of many holes is checked
// in pieces: each a face on the same surface, with the outer wire and a few holes whose boxes meet
// only each other; the shells and solids around it are checked as the kernel checks them.
#pragma once

#include <TopoDS_Shape.hxx>

namespace obx::internal {

// The same answer as the kernel's full check.
bool IsValidShape(const TopoDS_Shape& shape);

// The kernel's full check as it stands, which grows as the square of the holes of a face.
bool PassesWholeKernelCheck(const TopoDS_Shape& shape);

}  // namespace obx::internal
