/*
 * Hands solids straight to the body keys of a derive that has no source document, recomputes, and
 * checks the bodies, labels and colours that appear in the part. The fixture builds the tree down
 * to the body folder; a test adds bodies there, calls Update and reads the results from the keys.
 * Both tests run with reduced-memory mode off and on.
 */
#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/dp_root_key_builder.h"
#include "module/derive/imports/imported_body_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/model/styles/ff_color.h"
#include "tests/module/derive/imports/test_import.h"
#include "tests/support/old_records.h"

namespace {

// The parameter is reduced-memory mode.
class ImportedSolids : public Import, public testing::WithParamInterface<bool> {
 protected:
  ImportedSolids() {
    const auto derive = part.New<QoxDerivedPart>(L"Pump");
    const auto root = Begin<QoxDPRootKeyBuilder>(
        derive, part.New<QoxDerivedPartCopier>(nullptr, nullptr, derive, nullptr));
    derive->SetReducedMemoryMode(GetParam());
    const auto component = Add<QoxDerivedCompKeyBuilder>(root)->GetMultiEnt();
    folder = Add<QoxDerivedBodyFolderKeyBuilder>(component)->GetMultiEnt();
  }

  // The footprint is 1 x 1, so the height is also the volume that the tests expect.
  ZmoRef<QoxImportedBodyKeyBuilder> AddBody(const std::string& name, double height) {
    const auto key = Add<QoxImportedBodyKeyBuilder, QoxLeafDerivedEnt>(folder, name);
    key->SetKernelSrcBody(solids::Box({0, 0, 0}, {1, 1, height}));
    return key;
  }

  ZmoRef<QoxMultiDerivedEnt> folder;
};

TEST_P(ImportedSolids, StayAsTheyWereLastHandedOver) {
  const auto casing = AddBody("Casing", 2), shaft = AddBody("Shaft", 3);
  // A second handle on the casing's input, which must read empty once the update has used the body
  // up.
  const ObxBODY handed = casing->GetKernelSrcBody();
  Update();
  EXPECT_FALSE(handed);
  EXPECT_EQ(casing->GetFeature()->GetBrowserLabel(), L"Casing::Pump");

  // Only the shaft gets a new solid, so the casing must keep its volume of 2 without one.
  shaft->SetKernelSrcBody(solids::Box({0, 0, 0}, {1, 1, 5}));
  Update();
  EXPECT_TRUE(IsStableSolid(part, casing->GetTrgBody(), 2));
  Update();
  EXPECT_TRUE(IsStableSolid(part, shaft->GetTrgBody(), 5));
}

TEST_P(ImportedSolids, TakeTheColourOfTheirAsset) {
  const auto key = AddBody("Casing", 2);
  key->SetLustrelAssetInfo("17", L"Brass");
  Update();
  part.SaveAndReload();
  EXPECT_EQ(key->GetLustrelAssetObjectId(), "17");
  EXPECT_EQ(QoxFFColor::Of(key->GetFeature())->GetColorName(), L"Brass");

  // Revision 0 stored nothing of its own.
  part.SaveAndReload(
      ZmoSaveOptions().LayRecord<QoxImportedBodyKeyBuilder>(0, [](auto&, ZmoStream&) {}));
  key->SetKernelSrcBody(solids::Box({0, 0, 0}, {1, 1, 1}));
  Update();
  EXPECT_FALSE(QoxFFColor::Of(key->GetFeature()));
}

INSTANTIATE_TEST_SUITE_P(InEitherMemoryMode, ImportedSolids, testing::Bool());

}  // namespace
