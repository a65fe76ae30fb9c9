// How far an offset may stray from the exact one, where that cannot be made.
#pragma once

#include <cstdint>

// Whether the offset faces may stray from the thickness asked for, where no exact offset can be
// made, and to which side. The numbers are stored.
enum class ObxApproximation : int32_t {
  kExact = 0,
  kMean = 1,           // either way, by half the tolerance
  kNeverTooThin = 2,   // thicker, by up to the tolerance
  kNeverTooThick = 3,  // thinner, by up to the tolerance
};

struct ObxOffsetApproximation {
  ObxApproximation kind = ObxApproximation::kExact;
  // As a share of the thickness: 0.1 lets a wall of 2 lie within a band 0.2 wide.
  double tolerance = 0;
  // Tries the approximate offset before the exact one, which is slower where it fails.
  bool at_once = false;
};

namespace obx {

inline constexpr uint32_t kBadApproximation = 0xE0120064;

// A known kind, and for an approximation a band narrower than the offset itself, so that what it
// makes cannot vanish.
bool is_allowed_approximation(const ObxOffsetApproximation& approximation);

}  // namespace obx
