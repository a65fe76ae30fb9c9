// Moving each face of a solid along its normal. Corners stay sharp, unless the faces cannot be
// extended to meet.
#pragma once

#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <functional>
#include <optional>
#include <vector>

namespace obx::internal {

struct OffsetSolid {
  struct Image {
    TopoDS_Face source, made;
  };

  TopoDS_Shape shape;
  std::vector<Image> faces;  // a face that the offset swallowed has none
};

// `solid` has one shell, and is left untouched. Distances are positive outward; `usual` is that of
// most faces, and may be zero only when some face's is not. Nothing when no sound solid has its
// faces at those distances.
std::optional<OffsetSolid> OffsetFaces(
    const TopoDS_Solid& solid, double usual,
    const std::function<double(const TopoDS_Face&)>& distance_of);

}  // namespace obx::internal
