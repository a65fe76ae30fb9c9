// Wrapping the closed profiles of a sketch onto a plane, cylinder or cone.
#pragma once

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/flat_map.h"

namespace obx {
inline constexpr uint32_t kCannotWrap = 0xE01200A0;
inline constexpr uint32_t kCannotCoverWrapped = 0xE01200A1;
}  // namespace obx

class ObxWireWrapper {
 public:
  static constexpr size_t kStripsInATurn = 2;

  ObxWireWrapper(const ObxFlatMap& map, const ZuGeMatrix3d& sketch_to_model)
      : map_(map), to_sketch_(sketch_to_model.inverse()) {}

  // The closed wire becomes the sheet that it bounds on the surface, facing as the map's face does.
  // Its edges live on. It must keep clear of a cone's apex. One that reaches right round comes as
  // several lumps of one face each, which touch and may overlap.
  WyxResult WrapAndCover(const ObxBODY& profile) const;

 private:
  ObxFlatMap map_;
  ZuGeMatrix3d to_sketch_;
};
