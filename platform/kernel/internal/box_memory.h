// The tight boxes of the bodies measured last. Such a box costs much on tori and splines, and a
// derive asks for the box of one part several times.
#pragma once

#include <Bnd_Box.hxx>
#include <TopoDS_Shape.hxx>
#include <functional>

namespace obx::internal {

// The box of `shape` as `measure` gives it, measured again only when the shape is not one of the
// last few bodies measured. A shape's geometry never changes while it lives, and the memory keeps
// the shapes that it holds alive, so a box can never belong to another shape.
Bnd_Box RememberedBox(const TopoDS_Shape& shape,
                      const std::function<Bnd_Box(const TopoDS_Shape&)>& measure);

}  // namespace obx::internal
