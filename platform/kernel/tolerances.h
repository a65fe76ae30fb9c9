// How close two things must be for the kernel to take them for one.
#pragma once

namespace obx {

// In centimetres.
constexpr double get_distance_tolerance() { return 1e-6; }
// How far from the origin a model may reach, in centimetres. Beyond it the rounding of a coordinate
// comes near the distance tolerance.
constexpr double get_model_range() { return 1e7; }
// How far a fitted curve or surface may stray from the true one.
constexpr double get_fit_tolerance() { return 1e-3; }
// Between unit vectors.
constexpr double get_normal_tolerance() { return 1e-10; }

}  // namespace obx
