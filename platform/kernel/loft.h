// Blending a body through a row of sections: wires, and points at either end.
#pragma once

#include <optional>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

struct ObxLoft {
  // A wire body, or else a point.
  struct Section {
    ObxBODY wire;
    std::optional<ZuGePoint3d> point;
  };

  // A new body in the partition: a solid capped at each end that is a closed wire, or a sheet. The
  // tag manager hears of the side faces as kLateral, made from the edges of the first section, and
  // of the caps as kStart and kEnd.
  WyxResult compute(ObxBODY& body) const;

  std::vector<Section> sections;
  bool solid = true;
  bool closed = false;  // from the last section back to the first
  ObxPartition partition;
  const ObxTagManager* tags = nullptr;
};

namespace obx {
inline constexpr uint32_t kSectionsDoNotLoft = 0xE0120A06;
}
