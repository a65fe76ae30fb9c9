// What both tapers check alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/kernel/tolerances.h"

namespace QoxTaper {

inline constexpr uint32_t kFacesOfSeveralBodies = 0xE0040437;
inline constexpr uint32_t kNothingToTaper = 0xE00403E6;
inline constexpr uint32_t kNoBody = 0xE00403E1;
inline constexpr uint32_t kAngleOutOfRange = 0xE0040403;

// Strictly between a right angle either way, by more than the kernel can tell apart.
inline bool IsAngleAllowed(double angle) {
  constexpr double kRightAngle = std::numbers::pi / 2;
  return std::abs(angle) <= kRightAngle &&
         std::abs(std::abs(angle) - kRightAngle) >= obx::get_distance_tolerance();
}

}  // namespace QoxTaper
