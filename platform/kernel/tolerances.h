// How close two things must be for the kernel to take them for one. The values live in the one
// table of tolerances (platform/geometry/tolerance.h).
#pragma once

#include "platform/geometry/tolerance.h"

namespace obx {

// In centimetres.
constexpr double get_distance_tolerance() { return ZuGeTolerance::kDistance; }
// How far from the origin a model may reach, in centimetres. Beyond it the rounding of a coordinate
// comes near the distance tolerance.
constexpr double get_model_range() { return 1e7; }
// How far a fitted curve or surface may stray from the true one.
constexpr double get_fit_tolerance() { return ZuGeTolerance::kFit; }
// Between unit vectors.
constexpr double get_normal_tolerance() { return ZuGeTolerance::kNormal; }
// In radians: a smaller angle, a taper or a draft, is none.
constexpr double get_angle_tolerance() { return ZuGeTolerance::kAngle; }

}  // namespace obx
