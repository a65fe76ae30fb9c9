/*
 * Cuts a 10 by 6 plate with walls that cross it and checks which pieces survive. A region to keep
 * is named by a witness point lying on it. The plate is changed in place, so the tests measure the
 * same handle afterwards, while the walls must keep their own area.
 */
#include "platform/kernel/trim.h"

#include "platform/kernel/construct.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

ObxBODY Sheet(const std::vector<ZuGePoint3d>& corners) { return Made(obx::make_polygon, corners); }
ObxBODY Plate() { return Sheet({{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}); }
// The plane x = `x`, well beyond the plate.
ObxBODY Wall(double x) { return Sheet({{x, -1, -1}, {x, 7, -1}, {x, 7, 1}, {x, -1, 1}}); }

TEST(TrimSheet, KeepsTheRegionsThatHoldAWitness) {
  const struct {
    const char* what;
    std::vector<ObxBODY> tools;
    std::vector<ZuGePoint3d> witnesses;
    // A wall at x = 4 leaves 4 * 6 = 24 on its left and 36 on its right; a second at x = 7 leaves
    // 18 between them and 24 + 18 = 42 at the ends.
    double area;
    size_t faces;
  } cases[] = {
      {"left", {Wall(4)}, {{1, 1, 0}}, 24, 1},
      {"right", {Wall(4)}, {{9, 5, 0}}, 36, 1},
      {"both ends", {Wall(4), Wall(7)}, {{1, 1, 0}, {9, 1, 0}}, 42, 2},
      {"middle", {Wall(4), Wall(7)}, {{5, 1, 0}}, 18, 1},
  };
  for (const auto& [what, tools, witnesses, area, faces] : cases) {
    SCOPED_TRACE(what);
    const ObxBODY plate = Plate();
    std::vector<ObxTrimRegion> keep;
    for (const ZuGePoint3d& witness : witnesses) keep.push_back({witness});
    ASSERT_TRUE(Ok(obx::trim_sheet(plate, tools, keep)));
    EXPECT_TRUE(IsValid(plate));
    EXPECT_NEAR(Area(plate), area, 1e-9);
    EXPECT_EQ(obx::get_all_faces(plate).size(), faces);
    for (const ObxBODY& tool : tools) EXPECT_NEAR(Area(tool), 16, 1e-9);
  }
}

TEST(TrimSheet, RefusesToKeepNothingOrToCutNothing) {
  const ObxBODY plate = Plate();
  // This witness floats 3 above the plate, so it picks no region.
  EXPECT_EQ(obx::trim_sheet(plate, {Wall(4)}, {{{1, 1, 3}}}).Code(), obx::kTrimKeepsNothing);
  EXPECT_EQ(obx::trim_sheet(plate, {Wall(20)}, {{{1, 1, 0}}}).Code(), obx::kToolDoesNotDivide);
  EXPECT_NEAR(Area(plate), 60, 1e-9);
  const std::vector<ObxFACE> faces = obx::get_all_faces(plate);
  // The region also lists the faces from before the cut, and the piece that is left must still be
  // that same face.
  ASSERT_TRUE(Ok(obx::trim_sheet(plate, {Wall(4)}, {{{9, 1, 0}, faces}})));
  EXPECT_EQ(obx::get_all_faces(plate), faces);
}

}  // namespace
