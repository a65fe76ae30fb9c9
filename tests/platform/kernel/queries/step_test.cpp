#include <cstdlib>
#include <numbers>

#include "platform/kernel/debug_dump.h"
#include "platform/kernel/errors.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

TEST(Step, KeepsStructureNamesAndSharedParts) {
  const TempFolder folder;
  const auto turn = ZuGeMatrix3d::rotation(std::numbers::pi / 2, ZuGeVector3d::kZAxis, {5, 0, 0});
  const auto lift = ZuGeMatrix3d::translation({0, 0, 3});
  ASSERT_TRUE(Ok(obx::write_step_products(
      folder / "rig.step", {{L"Block ä", Box({0, 0, 0}, {1, 2, 3}), {}},
                            {L"Pair", {}, {{L"Left", 0, {}}, {L"Right", 0, turn}}},
                            {L"Rig", {}, {{L"Lower", 1, {}}, {L"Upper", 1, lift}}}})));

  ObxStepProducts read;
  ASSERT_TRUE(Ok(obx::read_step_products(folder / "rig.step", read, {})));
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(read[0].name, L"Block ä");
  EXPECT_TRUE(IsSolid(read[0].body, 6, 6));
  EXPECT_EQ(read[1].occurrences.at(1).name, L"Right");
  EXPECT_TRUE(read[1].occurrences.at(1).placement.isEqualTo(turn));
  EXPECT_EQ(read[2].occurrences.at(1).product, 1u);
  EXPECT_TRUE(read[2].occurrences.at(1).placement.isEqualTo(lift));
  EXPECT_NEAR(Volume(StepBody(folder / "rig.step")), 24, 1e-6);
}

TEST(Step, ABodyThatWasMovedIsStillOnePartWithItsName) {
  const TempFolder folder;
  const ObxBODY moved = Box({0, 0, 0}, {1, 2, 3});
  ASSERT_TRUE(Ok(obx::translate_body({3, 0, 0}, moved)));
  ASSERT_TRUE(Ok(obx::write_step_products(folder / "moved.step", {{L"Moved", moved, {}}})));

  ObxStepProducts read;
  ASSERT_TRUE(Ok(obx::read_step_products(folder / "moved.step", read, {})));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, L"Moved");
  EXPECT_EQ(obx::get_entity_box(read[0].body), BBox({3, 0, 0}, {4, 2, 3}));
}

TEST(Step, WritesBodiesAsOnePartAndReportsFilesItCannotUse) {
  const TempFolder folder;
  const ObxBODY first = Box({0, 0, 0}, {1, 1, 1}), second = Copy(first);
  ASSERT_TRUE(Ok(obx::translate_body({3, 0, 0}, second)));
  ASSERT_TRUE(Ok(obx::write_step(folder / "two.step", {first, second})));

  ObxStepProducts read;
  ASSERT_TRUE(Ok(obx::read_step_products(folder / "two.step", read, {})));
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(read[0].name, L"two");
  EXPECT_EQ(obx::get_entity_box(read[0].body), BBox({0, 0, 0}, {4, 1, 1}));

  EXPECT_EQ(obx::write_step(folder / "no/two.step", {first}).Code(), obx::kUnwritableFile);
  EXPECT_EQ(obx::read_step_products(folder / "none.step", read, {}).Code(), obx::kUnreadableFile);
}

TEST(DebugDump, WritesABodyThatReadsBack) {
  const TempFolder folder;
  setenv("TVQO_DEBUG_DUMP", (folder / "").c_str(), /*overwrite=*/1);
  _OutputDebugBody(Box({0, 0, 0}, {1, 2, 3}), kDebugToolFile);
  unsetenv("TVQO_DEBUG_DUMP");
  EXPECT_TRUE(IsSolid(Made(obx::read_brep, folder / "Tool.brep"), 6, 6));
}

}  // namespace
