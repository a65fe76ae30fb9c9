// The region that limit sheets and bodies close off, which a fill adds to a body and a drain takes
// away from it.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/bbox.h"
#include "platform/geometry/plane.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"
#include "platform/kernel/tagging.h"

struct ObxFillDrain {
  // On which side of a limit the region lies. The numbers are stored.
  enum Side : int32_t {
    kEitherSide = 0,
    kFront = 1,  // where its faces' normals point
    kBack = 2,
  };

  // Around the body and the limits.
  static BBox construct_bounding_box(const ObxBODY& body, const std::vector<ObxBODY>& limits);
  // A sheet on the plane that reaches across the box, however the plane cuts it.
  static WyxResult make_face_from_plane(const ObxPartition& partition, const BBox& box,
                                        const ZuGePlane& plane, ObxBODY& sheet);

  // The cells that the body and the limits divide space into, and that lie on the chosen side of
  // every limit that bounds them, as a new solid in the partition. The body may be empty or null.
  WyxResult compute(ObxBODY& region) const;

  ObxBODY body;
  std::vector<ObxBODY> limits;
  std::vector<Side> sides;  // one for each limit
  ObxPartition partition;
  const ObxTagManager* tags = nullptr;
};

namespace obx {
inline constexpr uint32_t kNoRegion = 0xE0120A05;
}
