/*
 * Builds nested occurrences by hand, as an importer would, with two source bodies in the innermost
 * one, and checks the single body that the update makes of them in the part. Transforms and
 * appearances sit on the occurrence keys, while solids, overrides and hiding sit on the keys of
 * the single bodies. A test changes one of these, calls Update and compares the volume, face
 * count, place or colour of the result, in some cases after a reload as well.
 */
#include "module/derive/documents/assembly/da_root_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/imports/imported_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "platform/derive/import_context.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/face_color.h"
#include "platform/storage/clone_commander.h"
#include "tests/module/derive/imports/test_import.h"
#include "tests/support/old_records.h"

namespace {

using Occurrence = QoxImportedBodyOccKeyBuilder;
using Single = QoxImportedSingleBodyKeyBuilder;
using enum DerivedState;
using solids::Box;

// A valve of two bodies, 1 and 2 in volume, turned and moved within a pump that is itself moved.
class ImportedOccurrence : public Import {
 protected:
  ImportedOccurrence() {
    const auto derive = part.New<QoxDerivedAssembly>(L"Plant");
    const auto root = Begin<QoxDARootKeyBuilder>(
        derive, part.New<QoxDerivedAssemblyCopier>(nullptr, derive, nullptr, nullptr));
    pump = Add<Occurrence>(Add<Occurrence>(root, "Plant", kJoin)->GetMultiEnt(), "Pump", kJoin);
    pump->SetTransform(ZuGeMatrix3d::translation({10, 0, 0}));
    valve = Add<Occurrence>(pump->GetMultiEnt(), "Valve", kJoin);
    valve->SetTransform(ZuGeMatrix3d::rotation(std::numbers::pi / 2, ZuGeVector3d::kZAxis));
    bodies =
        Add<QoxImportedBodyOccFeatKeyBuilder, QoxLeafDerivedEnt>(valve->GetMultiEnt(), {}, kJoin);
    seat = AddBody("seat", Box({0, 0, 0}, {1, 1, 1}));
    stem = AddBody("stem", Box({2, 0, 0}, {4, 1, 1}));
  }

  // The new key has to be put on the list of `bodies` as well, which is where the tests look
  // bodies up and count them.
  ZmoRef<Single> AddBody(const std::string& path, const ObxBODY& body) {
    const auto key = Zmo::New<Single>(bodies, path);
    key->SetSrcBody(body, part.Fragment());
    bodies->AddBody(key);
    return key;
  }
  ZmoRef<QoxBody> Result() const { return bodies->GetFeature()->GetBody(); }

  ZmoRef<Occurrence> pump, valve;
  ZmoRef<QoxImportedBodyOccFeatKeyBuilder> bodies;
  ZmoRef<Single> seat, stem;
};

TEST_F(ImportedOccurrence, ReloadsWithAllItsBodiesInTheirPlace) {
  Update();
  EXPECT_TRUE(IsStableSolid(part, Result(), {3, 12}));
  // The two boxes span x 0 to 4 and y 0 to 1. The quarter turn about z takes that to x -1 to 0 and
  // y 0 to 4, and the pump's move by 10 to x 9 to 10, so the middle is (9.5, 2, 0.5).
  EXPECT_EQ(solids::Middle(Result()->GetModelerBody()), ZuGePoint3d(9.5, 2, 0.5));
  EXPECT_EQ(valve->GetDataCollector()->GetBrowserLabel(), L"Pump::Valve");

  collector->SetReducedMemoryMode(true);
  Update();
  EXPECT_TRUE(IsStableSolid(part, Result(), {3, 12}));

  // A body that was loaded still knows the list that it has to leave.
  EXPECT_EQ(bodies->GetImportedSingleBodyKey("stem"), stem);
  Zmo::Destroy(seat);
  EXPECT_THAT(bodies->GetBodyKeyBuilders(), testing::ElementsAre(stem));
  Update();
  EXPECT_TRUE(HasFigures(Result(), {2, 6}));
}

TEST_F(ImportedOccurrence, CanGiveWayToItsBox) {
  valve->GetParent()->SetState(kBoundingBox);
  bodies->GetParent()->SetState(kBoundingBox);
  Update();
  // The box spans x 0 to 4 and so fills the gap between the bodies: volume 4 and 6 faces in place
  // of 3 and 12.
  EXPECT_TRUE(IsStableSolid(part, Result(), {4, 6}));
}

TEST_F(ImportedOccurrence, TakesOverridesInPlaceOfABodyAndLeavesHiddenOnesOut) {
  const ObxBODY replaced = Box({2, 0, 0}, {9, 1, 1});
  stem->AddFeatureOverrideBody("b", replaced);
  stem->AddFeatureOverrideBody("a", Box({0, 2, 0}, {4, 3, 1}));
  // The second body under the path "b" replaces the first, whose handle then reads empty. The
  // solids left are the seat with 1, "a" with 4 and "b" with 8, while the stem's own 2 is not
  // counted.
  stem->AddFeatureOverrideBody("b", Box({0, 4, 0}, {8, 5, 1}));
  EXPECT_FALSE(replaced);
  Update();
  EXPECT_TRUE(IsStableSolid(part, Result(), 1 + 4 + 8));
  EXPECT_THAT(stem->GetFeatureOverrideBodyPaths(), testing::ElementsAre("a", "b"));

  QoxAssociativeImportContext::SetInvisibleOverride(seat, true);
  stem->DeleteFeatureOverrideBody("a");
  Update();
  // With the seat hidden and "a" deleted only "b" is left, so the volume is 8.
  EXPECT_TRUE(HasFigures(Result(), 8));

  // Revision 0 stored a list in place of the overrides, which is read and dropped.
  const auto revision_0 = [](Single& single, ZmoStream& out) {
    OldRecord(out).Ref(single.GetParent()).Ref(single.GetSrcBodyWrapper());
    std::vector<ZmoRefBase> listed;
    for (const auto& [path, body] : single.GetFeatureOverrides()) listed.push_back(body);
    OldRecord(out).Refs(listed);
  };
  part.SaveAndReload(ZmoSaveOptions().LayRecord<Single>(0, revision_0));
  Update();
  // The overrides are gone, so the stem shows its own body of volume 2 again, and the seat stays
  // hidden through the reload.
  EXPECT_TRUE(HasFigures(Result(), 2));
}

TEST_F(ImportedOccurrence, HasTheColoursOfItsBodiesAndOfItsOutermostAppearance) {
  seat->SetLustrelAssetInfo("1", L"Brass");
  Update();
  const auto color_at = [&](ZuGePoint3d middle) {
    const ObxFACE face = solids::FaceAt(Result()->GetModelerBody(), middle);
    return FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, face);
  };
  EXPECT_EQ(color_at({9.5, 0.5, 1}).value().name, L"Brass");
  EXPECT_FALSE(color_at({9.5, 3, 1}));
  // Brass belongs to the seat's faces alone, so the feature as a whole has no colour yet.
  EXPECT_FALSE(QoxFFColor::Of(bodies->GetFeature()));

  valve->SetLustrelAssetInfo("2", L"Red");
  pump->SetLustrelAssetInfo("3", L"Blue");
  part.SaveAndReload();
  Update();
  EXPECT_EQ(QoxFFColor::Of(bodies->GetFeature())->GetColorName(), L"Blue");
}

TEST_F(ImportedOccurrence, LeavesNothingWhenItsTargetsAreDeleted) {
  Update();
  const auto feature = bodies->GetFeature();
  const auto cached = bodies->GetCachedBody();
  const auto folder = valve->GetDataCollector();
  const ObxBODY kept = seat->GetSrcBody();
  // The targets are deleted while the entity that leads to them still exists; destroying the
  // entity then takes the keys and their source bodies with it.
  valve->GetParent()->OnDeleteTargetNodes();
  valve->GetParent()->Destroy();
  Update();
  EXPECT_FALSE(feature || cached || folder || seat || kept);
  EXPECT_TRUE(part.Part()->GetBodies().empty());
}

TEST_F(ImportedOccurrence, GivesACloneBodiesOfItsOwn) {
  const auto clone = ZmoCast<QoxImportedBodyOccFeatKeyBuilder>(Zmo::CloneInto(bodies, bodies));
  // Emptying the original shows whether the clone shares its list or its solids.
  bodies->RemoveAllBodies();
  ASSERT_EQ(clone->GetBodyKeyBuilders().size(), 2u);
  EXPECT_TRUE(solids::IsSolid(clone->GetImportedSingleBodyKey("stem")->GetSrcBody(), 2, 6));
}

TEST_F(ImportedOccurrence, DropsItsBodiesOnLoadingOnceItIsNoImport) {
  Update();
  collector->SetFuture(false);
  part.SaveAndReload();
  EXPECT_TRUE(bodies->GetBodyKeyBuilders().empty());
  // The source bodies are dropped, but the solid already made from them, 1 + 2 in volume, stays in
  // the part.
  EXPECT_TRUE(HasFigures(Result(), 3));
}

}  // namespace
