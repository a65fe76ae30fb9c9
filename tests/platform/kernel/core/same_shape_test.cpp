/*
 * Runs a table of body pairs through has_same_shape and compares each answer with the expected
 * one, null bodies on either side or both included.
 */
#include "platform/kernel/same_shape.h"

#include "platform/kernel/body.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

TEST(SameShape, TellsABodyMadeAgainFromOneThatMovedOrChanged) {
  const ObxBODY box = Box({0, 0, 0}, {1, 2, 3});
  const ObxBODY copy = Copy(box), moved = Copy(box);
  // Even a shift of 1e-9 must count as moved, so the comparison cannot allow a tolerance that
  // large.
  ASSERT_TRUE(Ok(obx::translate_body({0, 0, 1e-9}, moved)));
  const std::vector<std::tuple<ObxBODY, ObxBODY, bool>> cases{
      {box, box, true},
      {box, copy, true},
      {box, Box({0, 0, 0}, {1, 2, 3}), true},
      {box, moved, false},
      {box, Box({0, 0, 0}, {1, 2, 3.000001}), false},
      {box, Cylinder({0, 0, 0}, 1, 3), false},
      {{}, {}, true},
      {box, {}, false},
      {{}, box, false}};
  for (const auto& [body, other, same] : cases) EXPECT_EQ(obx::has_same_shape(body, other), same);
}

}  // namespace
