// Giving a sheet a thickness, or moving it off its place.
#pragma once

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/offset_approximation.h"
#include "platform/kernel/tagging.h"

namespace obx {

inline constexpr uint32_t kCannotThicken = 0xE01200A2;

// The sheet becomes a solid, in front of its faces for a positive thickness and behind them for a
// negative one. All its faces are new: the tag manager is told of the two that come of each face as
// kStart and kOffset, and of the one along each free edge as kRim. Where the exact offset cannot be
// made, an approximation lets each face move on its own, within its band of the thickness.
WyxResult thicken_body(const ObxBODY& sheet, double thickness, const ObxTagManager* tags = nullptr,
                       const ObxOffsetApproximation& approximation = {});

// Moves every face of the sheet along its normal by `distance`, against it for a negative one. The
// faces stay joined where they were; each is new, and told to the tag manager as kOffset. An
// approximation serves as for thicken_body.
WyxResult offset_sheet(const ObxBODY& sheet, double distance, const ObxTagManager* tags = nullptr,
                       const ObxOffsetApproximation& approximation = {});

}  // namespace obx

// One offset of a sheet, by the distance along the faces' normals, or against them when not
// `not_reverse`; see offset_sheet for the faces and the approximation.
class ObxOffset {
 public:
  ObxOffset(double distance, bool not_reverse, const ObxOffsetApproximation& approximation = {},
            const ObxTagManager* tags = nullptr)
      : distance_(not_reverse ? distance : -distance), approximation_(approximation), tags_(tags) {}

  // Moves the sheet in place; a failure leaves it as it was.
  WyxResult compute(const ObxBODY& sheet) const {
    return obx::offset_sheet(sheet, distance_, tags_, approximation_);
  }

 private:
  double distance_;
  ObxOffsetApproximation approximation_;
  const ObxTagManager* tags_;
};
