/*
 * Extends one edge of a flat sheet up to a limiting body, and checks that a limit out of its path
 * is refused with the sheet unchanged.
 */
#include "platform/kernel/extend_sheet.h"

#include "tests/support/solids.h"

namespace {

using namespace solids;

TEST(ExtendSheet, StopsAtALimitAndRefusesOneThatItMisses) {
  struct Case {
    ObxBODY limit;
    double area;  // none when it misses
  };
  // The 4 by 3 sheet grows along x to the first box at x = 7, so 7 * 3 = 21; the second lies off
  // to the side and above.
  for (const auto& [limit, area] :
       {Case{Box({7, 0, -1}, {8, 3, 1}), 21}, Case{Box({7, 10, 5}, {8, 11, 6}), 0}}) {
    const ObxBODY sheet = Square({0, 0, 0}, 4, 3);
    const ObxSheetExtend extend{.sheet = sheet,
                                .edges = {EdgeAt(sheet, {4, 1.5, 0})},
                                .termination = ObxSheetExtend::kToLimit,
                                .limit = limit};
    const WyxResult result = extend.compute();
    if (area > 0) {
      EXPECT_TRUE(Ok(result));
      EXPECT_NEAR(Area(sheet), area, 1e-9);
    } else {
      EXPECT_EQ(result.Code(), obx::kExtensionMissesLimit);
      EXPECT_NEAR(Area(sheet), 12, 1e-9);
    }
  }
}

}  // namespace
