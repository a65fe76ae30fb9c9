// Solids with holes, cuts, fillets and chamfers of known sizes.
#pragma once

#include <numbers>

#include "tests/support/solids.h"

namespace solids {

inline ObxBODY Less(const ObxBODY& blank, const std::vector<ObxBODY>& tools) {
  for (const ObxBODY& tool : tools) EXPECT_TRUE(Ok(obx::subtract(tool, blank)));
  return blank;
}

// 10 x 10, with through holes of radius 0.5 at (2, 2) and of radius 2 at (6, 6).
inline ObxBODY DrilledPlate(double thickness = 1) {
  return Less(Box({0, 0, 0}, {10, 10, thickness}),
              {Cylinder({2, 2, -1}, 0.5, 9), Cylinder({6, 6, -1}, 2, 9)});
}

// [0, 10] x [0, 8] x [0, 4]. Its upright edge at the origin has a fillet of radius 1, the opposite
// one a chamfer of 0.5, and its top a pocket of 3 x 2 x 1.
inline constexpr double kBlockVolume = 320, kFilletVolume = 4 - std::numbers::pi,
                        kChamferVolume = 0.5, kPocketVolume = 6;
inline ObxBODY FeaturedBlock() {
  const ObxBODY fillet = Less(Box({-1, -1, -1}, {1, 1, 5}), {Cylinder({1, 1, -2}, 1, 8)});
  const double half_side = 0.5 / std::numbers::sqrt2;
  const ObxBODY chamfer = Box({-half_side, -1, -1}, {1, 1, 5});
  EXPECT_TRUE(
      Ok(obx::transform_body(ZuGeMatrix3d::translation({10, 8, 0}) *
                                 ZuGeMatrix3d::rotation(std::numbers::pi / 4, ZuGeVector3d::kZAxis),
                             chamfer)));
  return Less(Box({0, 0, 0}, {10, 8, 4}), {fillet, chamfer, Box({3, 3, 3}, {6, 5, 5})});
}

// [0, 10] cubed with walls of 1; the window is 1 x 1, off the middle of the top.
inline ObxBODY Housing(bool has_window) {
  const ObxBODY shut = Less(Box({0, 0, 0}, {10, 10, 10}), {Box({1, 1, 1}, {9, 9, 9})});
  return has_window ? Less(shut, {Box({2, 2, 8}, {3, 3, 11})}) : shut;
}

}  // namespace solids
