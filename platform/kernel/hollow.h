// Turning a solid into thin walls.
#pragma once

#include <map>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/offset_approximation.h"
#include "platform/kernel/tagging.h"

struct ObxHollowing {
  // How far the walls reach on each side of the body's faces. One of them may be zero.
  double inward = 0;
  double outward = 0;
  // The faces that get no wall.
  std::vector<ObxFACE> openings;
  // Distances of single faces, in place of each of the two above that is not zero.
  std::map<ObxFACE, double> overrides;
  ObxOffsetApproximation approximation;
};

namespace obx {

inline constexpr uint32_t kBadWallThickness = 0xE0120060;
inline constexpr uint32_t kCannotHollow = 0xE0120061;
inline constexpr uint32_t kOnlySolidsAreHollowed = 0xE0120062;
inline constexpr uint32_t kNoWallsLeft = 0xE0120063;

// Hollows every lump, with exact offsets unless an approximation is allowed and needed, and sharp
// corners where the faces allow. An approximate wall has its faces' surfaces replaced by splines.
// The faces that stay in place keep their handles. The tag manager is told of each moved face as
// kOffset (index 0 inward, 1 outward), and of the end of the walls around an opening as kRim, made
// from the opened face.
WyxResult hollow_body(const ObxBODY& body, const ObxHollowing& hollowing,
                      const ObxTagManager* tags = nullptr);

}  // namespace obx
