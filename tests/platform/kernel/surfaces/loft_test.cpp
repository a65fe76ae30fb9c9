#include "platform/kernel/loft.h"

#include <cmath>

#include "platform/kernel/topology.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

// The closed wire of a square of side 2·half about the z axis at height z.
ObxBODY SquareWire(double half, double z) {
  return Polyline(
      {{-half, -half, z}, {half, -half, z}, {half, half, z}, {-half, half, z}, {-half, -half, z}});
}

TEST(KernelLoft, CapsTheEndsItIsToldToAndNoOthers) {
  // Squares 4 x 4 at z = 0 and 2 x 2 at z = 3. Capped: a frustum of 3·(16 + 4 + 8)/3 = 28 with 6
  // faces. Open: its four sides alone, trapezoids of mean width 3 and slant height √10.
  const double sides = 4 * 3 * std::sqrt(10.0);
  struct Case {
    bool open_ends;
    ObxLoft::EndCaps caps;
    bool open_section;  // the first section an open chain of three sides of its square
    uint32_t code;      // 0 when it lofts
    bool solid;
  };
  for (const auto& [open_ends, caps, open_section, code, solid] : {
           Case{false, ObxLoft::kNoCaps, false, 0, true},
           Case{true, ObxLoft::kBothCaps, false, 0, true},
           Case{true, ObxLoft::kNoCaps, false, 0, false},
           Case{true, ObxLoft::kStartCap, false, obx::kOneEndCapped, false},
           Case{true, ObxLoft::kEndCap, false, obx::kOneEndCapped, false},
           Case{false, ObxLoft::kNoCaps, true, obx::kSectionsDoNotLoft, false},
       }) {
    SCOPED_TRACE(testing::Message() << "open " << open_ends << ", caps " << caps);
    const ObxBODY first = open_section ? Polyline({{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}})
                                       : SquareWire(2, 0);
    const ObxLoft loft{.sections = {{.wire = first}, {.wire = SquareWire(1, 3)}},
                       .open_ends = open_ends,
                       .caps = caps};
    ObxBODY body;
    const WyxResult result = loft.compute(body);
    if (code) {
      EXPECT_EQ(result.Code(), code);
      EXPECT_FALSE(body);
      continue;
    }
    ASSERT_TRUE(Ok(result));
    if (solid) {
      EXPECT_TRUE(IsSolid(body, 28, 6));
    } else {
      EXPECT_TRUE(IsValid(body));
      EXPECT_NEAR(Area(body), sides, 1e-6);
      EXPECT_EQ(obx::get_all_faces(body).size(), 4u);
      EXPECT_NEAR(Volume(body), 0, 1e-9);
    }
  }
}

}  // namespace
