/*
 * Compares recognised features, feature removal and face exposure with values worked out by hand
 * on small solids. Each recognition case is a body built from blocks, cylinders and prisms, whose
 * features are reduced to rounded tuples and matched in no particular order. The removal test
 * feeds the recognised list, plus one feature that cannot be healed, into a copy, and checks that
 * the source body is unchanged.
 */
#include "platform/kernel/extrude.h"
#include "platform/kernel/simplify/exposure.h"
#include "platform/kernel/simplify/feature_removal.h"
#include "tests/support/featured_solids.h"

namespace {

using namespace solids;
using namespace ObxFeatureRecognition;
using enum EFeatureType;
using std::numbers::pi;

// Type, faces and size in thousandths.
using Found = std::tuple<EFeatureType, size_t, long>;
// Rounding to whole thousandths lets the tuples be compared for equality: a size of pi becomes
// 3142.
Found Sized(EFeatureType type, size_t faces, double size) {
  return {type, faces, std::lround(size * 1000)};
}

// The blank is changed in place, so the handle returned is the one passed in, now with the tool
// joined to it.
ObxBODY Plus(const ObxBODY& blank, const ObxBODY& tool) {
  EXPECT_TRUE(Ok(obx::unite(tool, blank)));
  return blank;
}

// Tapered sweeps of a polygon give bevels all round.
ObxBODY Prism(int sides, double radius, double z, double height, double taper = 0) {
  std::vector<ZuGePoint3d> corners;
  // The loop runs one past the last side, and the modulo repeats corner 0 exactly, so the wire
  // closes without a rounding gap.
  for (int i = 0; i <= sides; ++i)
    corners.emplace_back(radius * std::cos(2 * pi * (i % sides) / sides),
                         radius * std::sin(2 * pi * (i % sides) / sides), z);
  const ObxBODY body = Polyline(corners);
  EXPECT_TRUE(Ok(obx::sweep_profile_vec(body, {0, 0, height}, taper)));
  return body;
}

TEST(Recognition, FindsEachFeatureWithItsSizeAndNothingElse) {
  const auto block = [] { return Box({0, 0, 0}, {10, 10, 4}); };
  const auto slot = [] {
    return Plus(Plus(Box({3, 4, -1}, {7, 6, 5}), Cylinder({3, 5, -1}, 1, 6)),
                Cylinder({7, 5, -1}, 1, 6));
  };
  // For the round holes and the slot the expected size is the perimeter of the mouth, not a
  // volume: the slot has two straights of 4 and two half circles of radius 1, so 8 + 2 pi. The
  // counterbore counts twice, as a whole of three faces and as its inner bore alone.
  const struct {
    const char* name;
    ObxBODY body;
    std::vector<Found> features;
  } cases[] = {
      {"plate", DrilledPlate(), {Sized(kHole, 1, pi), Sized(kHole, 1, 4 * pi)}},
      {"block",
       FeaturedBlock(),
       {Sized(kCut, 5, 10), Sized(kFillet, 1, 1), Sized(kChamfer, 1, 0.5)}},
      {"blind hole", Less(block(), {Cylinder({5, 5, 2}, 1, 3)}), {Sized(kHole, 2, 2 * pi)}},
      {"counterbore",
       Less(block(), {Cylinder({5, 5, 3}, 2, 2), Cylinder({5, 5, -1}, 1, 6)}),
       {Sized(kHole, 3, 4 * pi), Sized(kHole, 1, 2 * pi)}},
      {"slot, whose ends are no fillets", Less(block(), {slot()}), {Sized(kCut, 4, 8 + 2 * pi)}},
      {"bevelled all round",
       Plus(Prism(4, 5, 0, 3), Prism(4, 5, 3, 0.25, -pi / 4)),
       {Sized(kChamfer, 4, 0.25)}},
      {"drilled ball",
       Less(Sphere({0, 0, 0}, 3), {Cylinder({0, 0, -4}, 1, 8)}),
       {Sized(kHole, 1, 2 * pi)}},
      {"boss", Plus(block(), Cylinder({5, 5, 3}, 1, 3)), {}},
      {"pin", Cylinder({0, 0, 0}, 1, 5), {}},
      {"hexagonal bar", Prism(6, 2, 0, 9), {}},
  };
  for (const auto& [name, body, expected] : cases) {
    std::vector<Found> found;
    for (const Feature& feature : Recognize(body))
      found.push_back(Sized(feature.type, feature.faces.size(), feature.size));
    EXPECT_THAT(found, testing::UnorderedElementsAreArray(expected)) << name;
  }
}

TEST(FeatureRemoval, KeepsWhatCannotBeHealedAndRemovesTheRest) {
  const ObxBODY plate = DrilledPlate();
  std::vector<Feature> features = Recognize(plate);
  // An outer side wall of the plate, passed off as a cut, is the one entry that must come back in
  // `kept`.
  features.push_back({kCut, {FaceAt(plate, {0, 5, 0.5})}, 5});
  ObxSimplifiedBody simplified;
  ASSERT_TRUE(Ok(obx::copy_without_features(plate, features, simplified)));
  EXPECT_TRUE(IsSolid(*simplified.body, 100, 6));
  ASSERT_EQ(simplified.kept.size(), 1u);
  EXPECT_EQ(simplified.kept[0].type, kCut);
  EXPECT_TRUE(IsSolid(plate, 100 - 4.25 * pi, 8));
}

TEST(Exposure, LeavesOutWhatTouchingBodiesCover) {
  const ObxBODY cube = Box({0, 0, 0}, {2, 2, 2});
  std::vector<ObxExposure> exposures;
  // The second cube, moved by (2, 1, 0), covers y = 1 to 2 of the first one's face at x = 2, which
  // is half of it. The other five faces must be seen in full, with no tolerance.
  ASSERT_TRUE(
      Ok(obx::measure_exposure({{cube}, {cube, ZuGeMatrix3d::translation({2, 1, 0})}}, exposures)));
  for (const ObxFaceExposure& face : exposures[0]) {
    const bool is_half_covered = face.face == FaceAt(cube, {2, 1, 1});
    EXPECT_NEAR(face.seen_share, is_half_covered ? 0.5 : 1, is_half_covered ? 0.1 : 0);
  }
}

}  // namespace
