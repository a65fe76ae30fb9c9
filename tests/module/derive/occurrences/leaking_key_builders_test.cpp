#include "module/derive/occurrences/body_occ_feat_key_builder.h"
#include "module/derive/occurrences/occ_feature.h"
#include "tests/support/test_assembly.h"

namespace {

// Breaking the link takes a key builder out of the tree too, but its feature still needs it.
TEST(LeakingKeyBuilders, OfOldDocumentsGoUnlessAFeatureNeedsThem) {
  TestAssembly source;
  source.PlaceNew("Block", solids::Box({0, 0, 0}, {1, 2, 3}));
  TestPart target("Target.qzk", source.Folder());
  TestAssemblyDerive derive(target, source.Assembly());
  ASSERT_TRUE(solids::Ok(derive.Copier()->BreakLink()));
  const auto ent = Zmo::New<QoxLeafDerivedEnt>(derive.Copier());
  ent->SetCopier(derive.Copier());
  ent->SetSrcInfo(Zmo::New<QoxBodyOccFeatKeyBuilder>(ent, ent));

  target.SaveAndReload();
  EXPECT_TRUE(ent);
  target.SaveAndReload(ZmoSaveOptions().WriteAs<QoxBodyOccFeatKeyBuilder>(0));
  EXPECT_FALSE(ent);
  const auto solid = target.Part()->GetStoredSolidBody();
  EXPECT_TRUE(IsStableSolid(target, solid, 6));
}

}  // namespace
