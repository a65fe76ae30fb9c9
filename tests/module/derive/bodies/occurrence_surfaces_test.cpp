/*
 * Derives the bodies of placed occurrences into a target part and measures what arrives by area,
 * place and count. Each test builds a source assembly, hands a callback to the derive to set its
 * modes, and reads the result from the bodies of the target. The source is then edited and
 * recomputed ahead of the target, which has to follow.
 */
#include "module/derive/documents/assembly/other_occ_node.h"
#include "platform/kernel/marks.h"
#include "platform/model/compute/reduced_memory.h"
#include "platform/model/features/feature_util.h"
#include "tests/support/test_assembly.h"

namespace {

// Each occurrence has a unit cube and a sheet of 2.
TEST(SurfacesOfOccurrences, ArriveInPlaceAndShareOneCompositeAsWorkSurfaces) {
  for (const auto& [work_surface, reduced_memory] :
       {std::pair{false, false}, {false, true}, {true, false}, {true, true}}) {
    SCOPED_TRACE(testing::Message() << work_surface << reduced_memory);
    TestAssembly source;
    source.PlaceNew("Tag", solids::Box({0, 0, 0}, {1, 1, 1}));
    const auto sheet = source.Part("Tag").Import(solids::Square({0, 0, 5}, 2, 1));
    const auto second = source.Place("Tag", {10, 0, 0});
    TestPart target("Target.qzk", source.Folder());
    TestAssemblyDerive derive(target, source.Assembly(), [&](TvxRootDANode& root) {
      root.SetWorkingBodyMode(work_surface);
      root.SetRMM(reduced_memory);
      const TvxAllowNonShared allow(root);
      for (const auto& child :
           root.GetPrimaryOthersFolder()->GetChildren(HlxKeyGroup::kComponent)) {
        auto* occurrence = dynamic_cast<TvxDerCompMultiNode*>(child.get());
        ASSERT_TRUE(occurrence->Setup());
        // The sheet is switched on by hand in each occurrence; the figures below count on it
        // arriving next to the cube.
        occurrence->GetCompKey()->FindSrcKeyOf(sheet)->GetParent()->SetState(
            DerivedState::kDerived);
      }
    });
    const auto expect = [&](double area, double farthest) {
      double sum = 0;
      BBox sheets;
      for (const auto& body : target.Part()->GetBodies()) {
        for (const ObxBODY& held : body->GetModelerBodies()) {
          sum += solids::Area(held);
          // The sheets lie at z = 5 and the cubes end at z = 1, so the height of the middle tells
          // them apart.
          if (solids::Middle(held).z > 1) sheets.Extend(obx::get_entity_box(held));
        }
      }
      EXPECT_NEAR(sum, area, 1e-6);
      EXPECT_NEAR(sheets.Center().x, farthest / 2, 1e-4);
      EXPECT_EQ(target.Part()->GetBodies().size() == 1, work_surface);
    };
    EXPECT_TRUE(solids::Ok(target.Result()));
    // Two occurrences give 2 * (6 + 2) = 16. The second stands at x = 10 and its sheet is 2 wide,
    // so the sheets span 0 to 12 and their centre is at 6.
    expect(16, 12);
    source.SaveAndReload(target);
    EXPECT_TRUE(solids::Ok(target.RecomputeAll()));
    expect(16, 12);

    source.Assembly()->Remove(source.Instance(second));
    EXPECT_TRUE(solids::Ok(source.Recompute()));
    EXPECT_TRUE(solids::Ok(target.Recompute()));
    // One occurrence is left: 6 + 2 = 8, with its sheet from 0 to 2.
    expect(8, 2);

    QoxFeatureUtil::DeleteNodes({source.Part("Tag").MakerOf(sheet)});
    EXPECT_TRUE(solids::Ok(source.Part("Tag").Recompute()));
    EXPECT_TRUE(solids::Ok(source.Recompute()));
    EXPECT_TRUE(solids::Ok(target.Recompute()));
    // Without the sheet the one cube is left, so the count is 1 in either mode and the area is 6.
    ASSERT_EQ(target.Part()->GetBodies().size(), 1u);
    EXPECT_NEAR(solids::Area(target.Part()->GetBodies()[0]->GetModelerBody()), 6, 1e-6);
  }
}

// A body that a derive in reduced memory once brought in carries the id of the feature that brought
// it, which means nothing in another part: a derive of it in the same mode leaves that mark behind.
TEST(SurfacesOfOccurrences, LeaveTheMarkOfAFeatureOfTheSourceBehindInReducedMemory) {
  TestAssembly source;
  const auto cube = source.NewPart("Tag").Import(solids::Box({0, 0, 0}, {1, 1, 1}));
  obx::CreateGenericIntAttribute(cube->GetModelerBody(), kQoxRMMFeatureIdAttribute, 41);
  source.Place("Tag");
  source.Place("Tag", {10, 0, 0});
  TestPart target("Target.qzk", source.Folder());
  TestAssemblyDerive derive(target, source.Assembly(), [&](TvxRootDANode& root) {
    root.SetWorkingBodyMode(true);
    root.SetRMM(true);
  });
  ASSERT_TRUE(solids::Ok(target.Result()));
  ASSERT_EQ(target.Part()->GetBodies().size(), 1u);
  const auto held = target.Part()->GetBodies()[0]->GetModelerBodies();
  ASSERT_EQ(held.size(), 2u);
  for (const ObxBODY& body : held) {
    EXPECT_NEAR(solids::Volume(body), 1, 1e-9);
    EXPECT_FALSE(obx::GetGenericIntAttributeValue(body, kQoxRMMFeatureIdAttribute));
  }
  // The source must keep its own mark: the derive may drop it from what it brings in, but not from
  // the body it reads.
  EXPECT_TRUE(obx::GetGenericIntAttributeValue(cube->GetModelerBody(), kQoxRMMFeatureIdAttribute));
}

}  // namespace
