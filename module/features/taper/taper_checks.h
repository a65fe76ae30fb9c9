// What both tapers check alike.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

#include "module/resources/message_ids.h"
#include "platform/kernel/tolerances.h"

namespace QoxTaper {

// Strictly between a right angle either way, by more than the kernel can tell apart.
inline bool IsAngleAllowed(double angle) {
  constexpr double kRightAngle = std::numbers::pi / 2;
  return std::abs(angle) <= kRightAngle &&
         std::abs(std::abs(angle) - kRightAngle) >= obx::get_angle_tolerance();
}

}  // namespace QoxTaper
