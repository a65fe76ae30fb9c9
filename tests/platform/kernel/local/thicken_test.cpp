#include "platform/kernel/thicken.h"

#include <numbers>

#include "platform/kernel/delete_faces.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

// A 4 by 4 square on z = 0, facing up or down, made 1 thick on either side. Whichever way the
// sheet faces, the solid faces out, so a box that holds half of it finds that half.
TEST(Thicken, MakesASolidOnTheSideItIsToldThatBooleansRead) {
  for (const auto& [reversed, thickness, low_z] :
       {std::tuple{false, 1.0, 0.0}, {false, -1.0, -1.0}, {true, 1.0, -1.0}, {true, -1.0, 0.0}}) {
    SCOPED_TRACE(testing::Message() << "reversed " << reversed << ", thickness " << thickness);
    const ObxBODY slab = Square({0, 0, 0}, 4, 4);
    if (reversed) {
      ASSERT_TRUE(Ok(obx::reverse_body(slab)));
    }
    ASSERT_TRUE(Ok(obx::thicken_body(slab, thickness)));
    ASSERT_TRUE(IsSolid(slab, 16, 6));
    EXPECT_NEAR(obx::get_entity_box(slab).min.z, low_z, 1e-6);

    for (const auto& [type, volume] : {std::pair{ObxBooleanType::kUnite, 96.0 + 8},
                                       {ObxBooleanType::kSubtract, 96.0 - 8},
                                       {ObxBooleanType::kIntersect, 8.0}}) {
      const ObxBODY box = Box({2, -1, -2}, {6, 5, 2});
      ASSERT_TRUE(Ok(obx::boolean(Copy(slab), box, type)));
      EXPECT_TRUE(IsValid(box));
      EXPECT_NEAR(Volume(box), volume, 1e-6);
    }
  }
}

// The side of a cylinder of radius 2 and height 4, which faces out, made 0.5 thick either way. The
// box holds the half where x > 0.
TEST(Thicken, MakesATubeThatBooleansRead) {
  for (const auto& [thickness, inner, outer] : {std::tuple{0.5, 2.0, 2.5}, {-0.5, 1.5, 2.0}}) {
    SCOPED_TRACE(thickness);
    const ObxBODY tube = Cylinder({0, 0, 0}, 2, 4);
    ASSERT_TRUE(Ok(obx::delete_faces(tube, {FaceAt(tube, {0, 0, 0}), FaceAt(tube, {0, 0, 4})},
                                     ObxFaceDeletion::kLeaveOpen)));
    ASSERT_TRUE(Ok(obx::thicken_body(tube, thickness)));
    const double volume = pi * (outer * outer - inner * inner) * 4;
    ASSERT_TRUE(IsValid(tube));
    ASSERT_NEAR(Volume(tube), volume, 1e-6);

    for (const auto& [type, expected] : {std::pair{ObxBooleanType::kUnite, 108 + volume / 2},
                                         {ObxBooleanType::kSubtract, 108 - volume / 2},
                                         {ObxBooleanType::kIntersect, volume / 2}}) {
      const ObxBODY box = Box({0, -3, -1}, {3, 3, 5});
      ASSERT_TRUE(Ok(obx::boolean(Copy(tube), box, type)));
      EXPECT_TRUE(IsValid(box));
      EXPECT_NEAR(Volume(box), expected, 1e-6);
    }
  }
}

}  // namespace

namespace {

// Asked to approximate first, the faces move each on their own, to the middle of the band that the
// approximation allows: the slab of a 4 by 4 square, and the square moved up.
TEST(Thicken, ApproximatesFirstWhenAskedWithinTheBand) {
  struct Case {
    ObxApproximation kind;
    double least, most;
  };
  for (const auto& [kind, least, most] : {Case{ObxApproximation::kMean, 0.95, 1.05},
                                          {ObxApproximation::kNeverTooThin, 1.0, 1.1},
                                          {ObxApproximation::kNeverTooThick, 0.9, 1.0}}) {
    SCOPED_TRACE(static_cast<int>(kind));
    const ObxOffsetApproximation approximation{.kind = kind, .tolerance = 0.1, .at_once = true};
    const ObxBODY slab = Square({0, 0, 0}, 4, 4), sheet = Square({0, 0, 0}, 4, 4);
    ASSERT_TRUE(Ok(obx::thicken_body(slab, 1, nullptr, approximation)));
    EXPECT_TRUE(IsValid(slab));
    EXPECT_NEAR(Volume(slab), 16 * (least + most) / 2, 1e-6);
    ASSERT_TRUE(Ok(obx::offset_sheet(sheet, 1, nullptr, approximation)));
    EXPECT_NEAR(obx::get_entity_box(sheet).min.z, (least + most) / 2, 1e-6);
    EXPECT_NEAR(Area(sheet), 16, 1e-6);
  }
  // A band as wide as the thickness would let the slab vanish.
  EXPECT_EQ(obx::thicken_body(Square({0, 0, 0}, 4, 4), 1, nullptr,
                              {.kind = ObxApproximation::kMean, .tolerance = 1.0})
                .Code(),
            obx::kBadApproximation);
}

}  // namespace

namespace {

// The side of a cylinder of radius 2 and height 5, moved out or in by a half.
TEST(Offset, MovesASheetOutOrInAsItIsTold) {
  for (const auto& [not_reverse, radius] : {std::pair{true, 2.5}, {false, 1.5}}) {
    SCOPED_TRACE(not_reverse);
    ObxBODY tube;
    ASSERT_TRUE(Ok(obx::make_sheet_from_face(FaceAt(Cylinder({}, 2, 5), {0, 0, 2.5}), tube, {})));
    ASSERT_TRUE(Ok(ObxOffset(0.5, not_reverse).compute(tube)));
    EXPECT_TRUE(obx::is_valid_body(tube));
    EXPECT_NEAR(Area(tube), 2 * pi * radius * 5, 1e-6);
  }
}

TEST(Offset, RefusesNoDistanceOrAWideBandAndLeavesTheSheet) {
  ObxBODY tube;
  ASSERT_TRUE(Ok(obx::make_sheet_from_face(FaceAt(Cylinder({}, 2, 5), {0, 0, 2.5}), tube, {})));
  EXPECT_FALSE(ObxOffset(0, true).compute(tube).Succeeded());
  EXPECT_EQ(ObxOffset(0.5, true, {.kind = ObxApproximation::kMean, .tolerance = 1.5})
                .compute(tube)
                .Code(),
            obx::kBadApproximation);
  EXPECT_NEAR(Area(tube), 2 * pi * 2 * 5, 1e-6);
}

}  // namespace
