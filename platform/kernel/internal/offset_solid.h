// Moving each face of a solid along its normal. Corners stay sharp, unless the faces cannot be
// extended to meet.
#pragma once

#include <TopoDS_Face.hxx>
#include <TopoDS_Solid.hxx>
#include <functional>
#include <optional>
#include <vector>

#include "platform/kernel/offset_approximation.h"

namespace obx::internal {

struct OffsetSolid {
  struct Image {
    TopoDS_Face source, made;
  };

  TopoDS_Shape shape;
  std::vector<Image> faces;  // a face that the offset swallowed has none
};

// How far the moved faces may lie from where they belong, as a share of their distance: within
// [1 - below, 1 + above] of it. Zero both ways asks for the exact offset.
struct OffsetBand {
  double below = 0;
  double above = 0;

  bool IsExact() const { return below == 0 && above == 0; }
};

// The band that an approximation allows.
OffsetBand BandOf(const ObxOffsetApproximation& approximation);

// `solid` has one shell, and is left untouched. Distances are positive outward; `usual` is that of
// most faces, and may be zero only when some face's is not. Nothing when no sound solid has its
// faces at those distances.
std::optional<OffsetSolid> OffsetFaces(
    const TopoDS_Solid& solid, double usual,
    const std::function<double(const TopoDS_Face&)>& distance_of);

// The same where the faces meet smoothly enough to be moved each on its own, the gaps between them
// closed by tolerant edges: each moved face lies within the band of its distance, and so do the
// gaps. For one distance only. Nothing when no such solid is found.
std::optional<OffsetSolid> OffsetApproximateFaces(
    const TopoDS_Solid& solid, double usual,
    const std::function<double(const TopoDS_Face&)>& distance_of, const OffsetBand& band);

}  // namespace obx::internal
