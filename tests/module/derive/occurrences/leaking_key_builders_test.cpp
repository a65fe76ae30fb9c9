#include "module/derive/occurrences/body_occ_key_builder.h"
#include "tests/support/old_records.h"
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
  // Revision 0 had the layout of today.
  const auto revision_0 = [](QoxBodyOccFeatKeyBuilder& key, ZmoStream& out) {
    OldRecord(out).Bool(key.IsFailedBooleanOperation()).Ref(key.GetCachedBody());
    OldRecord(out).Text(key.GetCol()).Bool(key.IsAssyColOverride());
    OldRecord(out).OptionalMatrix(key.GetCustomTransform());
  };
  target.SaveAndReload(ZmoSaveOptions().LayRecord<QoxBodyOccFeatKeyBuilder>(0, revision_0));
  EXPECT_FALSE(ent);
  const auto solid = target.Part()->GetStoredSolidBody();
  EXPECT_TRUE(IsStableSolid(target, solid, 6));
}

}  // namespace
