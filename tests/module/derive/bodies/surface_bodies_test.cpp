/*
 * Derives sheets and composites of sheets into a target part and checks their areas, labels,
 * colours and names. The fixture makes sheets of height 1, so the area of each equals its width
 * and tells which source it came from. Most checks run through one helper that compares the areas
 * as they are, after a reload and after a full recompute. Composites and imported surfaces are put
 * into the derive by hand, which then has to be marked as edited before a recompute. Two tests set
 * features back to earlier revisions and reload the document to see what loading changes.
 */
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/bodies/surfaces/composite_key_builder.h"
#include "module/derive/bodies/surfaces/surface_nodes.h"
#include "module/derive/imports/imported_surface_key_builder.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/derive/collector_state.h"
#include "platform/derive/import_context.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/name_util.h"
#include "tests/module/derive/bodies/derived_bodies.h"
#include "tests/support/old_records.h"

namespace {

using solids::Ok;
using solids::Square;
using testing::ElementsAre;
using testing::IsEmpty;

class DerivedSurfaces : public DerivedBodies {
 protected:
  ZmoRef<QoxBody> Sheet(const std::wstring& label, double width) {
    const auto sheet = source.Import(Square({0, 0, 0}, width, 1));
    sheet->SetBrowserLabel(label);
    return sheet;
  }

  // Of every sheet in the target.
  std::vector<double> Areas() const {
    std::vector<double> areas;
    for (const auto& body : target.Part()->GetBodies())
      for (const ObxBODY& sheet : body->GetModelerBodies())
        areas.push_back(std::round(solids::Area(sheet) * 1e6) / 1e6);
    return areas;
  }
  void ExpectStableAreas(const std::vector<double>& areas) {
    EXPECT_EQ(Areas(), areas);
    // The order matters: the reload shows what was stored, and the full recompute after it shows
    // that the stored derive can make the same again.
    target.SaveAndReload();
    EXPECT_EQ(Areas(), areas);
    EXPECT_TRUE(Ok(target.RecomputeAll()));
    EXPECT_EQ(Areas(), areas);
  }
};

TEST_F(DerivedSurfaces, WithOneLabelGetDistinctOnesThatStay) {
  const QoxBodies sheets = {Sheet(L"S", 1), Sheet(L"S", 2), Sheet(L"A::B", 3), Sheet(L"A::B", 4)};
  Derive();
  for (const double width : {5, 6, 7}) {
    source.Reimport(sheets[0], Square({0, 0, 0}, width, 1));
    EXPECT_TRUE(Ok(target.Recompute()));
    // Only the first sheet changes. The areas also show that the order of the bodies stays as it
    // was.
    EXPECT_THAT(Areas(), ElementsAre(width, 2, 3, 4));
    std::vector<std::wstring> labels;
    for (const auto& sheet : sheets)
      labels.push_back(KeyOf(sheet)->GetFeature()->GetBrowserLabel());
    // The number that sets equal labels apart counts for each label on its own, and after three
    // updates it is still _1.
    EXPECT_THAT(labels,
                ElementsAre(L"S::Derived", L"S::Derived_1", L"A::B::Derived", L"A::B::Derived_1"));
  }
}

TEST_F(DerivedSurfaces, AreScaledNamedAndColouredInEitherMemoryMode) {
  const auto sheet = Sheet(L"S", 3);
  // The colour sits on the source sheet and has to be found on the derived feature in both modes.
  Zmo::New<QoxFFColor>(sheet, source.MakerOf(sheet), QoxFFColor::kFeature, L"Green");
  TestDerive& derive = Derive([](auto& root) { root.SetScaleExpression(L"2"); });
  for (const bool reduced_memory : {false, true}) {
    derive.Edit([&](auto& root) { root.SetRMM(reduced_memory); });
    // A sheet of 3 x 1 scaled by 2 is 6 x 2, which is 12.
    ExpectStableAreas({12});
    const auto key = KeyOf(sheet);
    EXPECT_EQ(key->GetCachedBody()->IsNull(), reduced_memory);
    EXPECT_EQ(QoxFFColor::Of(key->GetFeature())->GetColorName(), L"Green");
    // Here the face name has the tag of the feature of the surface itself as its prefix.
    EXPECT_EQ(FqxNameUtil::GetName(obx::get_face(key->GetTrgBody()->GetModelerBody())),
              FqxNameUtil::GetName(obx::get_face(sheet->GetModelerBody()))
                  .Prefixed(key->GetFeature()->GetIdentifier().GetFeatureTag()));
  }
  derive.Edit([&](auto& root) { Exclude(root, sheet); });
  EXPECT_THAT(Areas(), IsEmpty());
  // The stored solid body belongs to the part and stays even when empty, so it is the one body
  // node left.
  EXPECT_THAT(target.Fragment()->GetNodesOf<QoxBody>(),
              ElementsAre(target.Part()->GetStoredSolidBody()));
}

TEST_F(DerivedSurfaces, TakeTheFirstBodyThatTheirSourceKeyHasReadyOnce) {
  const auto sheet = Sheet(L"S", 3);
  TestDerive& derive = Derive([&](TvxRootDPNode& root) {
    dynamic_cast<TvxSurfaceBodySrcKey&>(*root.FindSrcKeyOf(sheet))
        .SetReadyBodies(
            {.bodies = {Square({0, 0, 0}, 5, 1), Square({0, 0, 0}, 7, 1)}, .take_over = true});
  });
  EXPECT_THAT(Areas(), ElementsAre(5));
  derive.Edit([](auto&) {});
  ExpectStableAreas({3});
}

TEST_F(DerivedSurfaces, ThatAreInUseOutlastTheirSourceAsOrdinaryBodies) {
  const auto sheet = Sheet(L"S", 3);
  Derive();
  const auto derived = KeyOf(sheet)->GetTrgBody();
  // A surface feature takes the derived sheet as input and puts its result in a new body, so the
  // area of 3 shows up twice.
  target.Add(QoxSurfaceBodyInitializer::g_guid,
             {derived, target.New<QoxBody>(Gyx::BodyType::kSurface)});

  QoxFeatureUtil::DeleteNodes({source.MakerOf(sheet)});
  EXPECT_TRUE(Ok(source.Recompute()));
  EXPECT_TRUE(Ok(target.Recompute()));
  // The derived sheet has a copy of its own and keeps its 3 without a source. The reload and the
  // recompute inside the helper must not lose it.
  ExpectStableAreas({3, 3});
}

TEST_F(DerivedSurfaces, ThatAreInUseAndHaveNoCopyFailUntilTheirSourceIsBack) {
  const auto sheet = Sheet(L"S", 3);
  Derive([](auto& root) { root.SetRMM(true); });
  const auto feature = KeyOf(sheet)->GetFeature();
  target.Add(QoxSurfaceBodyInitializer::g_guid,
             {KeyOf(sheet)->GetTrgBody(), target.New<QoxBody>(Gyx::BodyType::kSurface)});

  // Saved before the deletion, so that closing and opening the source below brings the sheet back
  // from disk.
  source.Save();
  QoxFeatureUtil::DeleteNodes({source.MakerOf(sheet)});
  EXPECT_TRUE(Ok(source.Recompute()));
  (void)target.Recompute();
  // Without a cached copy there is nothing to fall back on, so the feature fails in place of
  // passing on an old shape.
  EXPECT_TRUE(feature->IsComatose());

  source.Close();
  source.Document();
  EXPECT_TRUE(Ok(target.Recompute()));
  ExpectStableAreas({3, 3});
}

// A derived part has no folder for composites, so these are handed to the derive as an importer
// would hand them.
class DerivedComposites : public DerivedSurfaces {
 protected:
  ZmoRef<QoxMultiBody> Composite(std::initializer_list<double> widths) {
    const auto composite = source.New<QoxMultiBody>();
    // The sheets of a composite are several modeler bodies in one node, which is why the areas are
    // gathered over all of them.
    for (const double width : widths) composite->AddModelerBody(Square({0, 0, 0}, width, 1), 0);
    return composite;
  }
  ZmoRef<QoxCompositeSurfaceKeyBuilder> Add(const ZmoRef<QoxMultiBody>& composite) {
    const auto ent = Copier()->GetPrimaryKey()->GetMultiEnt();
    // Puts a leaf with a key for composites into the primary folder and gives it its source. The
    // derive does not see the change by itself, so it is marked as edited before the recompute.
    const auto key = ent->AddLeafWith<QoxCompositeSurfaceKeyBuilder>();
    key->SetSrcNode(composite);
    Copier()->MarkEdited();
    EXPECT_TRUE(Ok(target.Recompute()));
    return key;
  }
};

TEST_F(DerivedComposites, ShareOneResultInWorkingBodyMode) {
  Sheet(L"S", 1);
  const auto first = Composite({2, 3}), second = Composite({4});
  TestDerive& derive = Derive([](auto& root) { root.SetWorkingBodyMode(true); });
  const auto key = Add(first);
  const auto other = Add(second);
  // Two keys, one output body: the sheets of both composites end up in the same result.
  EXPECT_EQ(key->GetFeature()->GetOutputBody(), other->GetFeature()->GetOutputBody());
  // The 1 is the plain sheet. In the shared result the 4 of the second composite comes before the
  // 2 and 3 of the first.
  ExpectStableAreas({1, 4, 2, 3});

  derive.Collector()->SetReducedMemoryMode(true);
  Copier()->MarkEdited();
  EXPECT_TRUE(Ok(target.Recompute()));
  ExpectStableAreas({1, 4, 2, 3});
  EXPECT_TRUE(key->GetFeature()->GetState(QoxDerivedBodyCopier::kCachedBody)->IsNull());

  // Destroys the leaf that holds the key. Its 2 and 3 must leave the shared body, while the 4 of
  // the other composite stays.
  key->GetParent()->Destroy();
  Copier()->MarkEdited();
  EXPECT_TRUE(Ok(target.Recompute()));
  ExpectStableAreas({1, 4});
}

TEST_F(DerivedComposites, OfOldDocumentsLearnTheirDerive) {
  Sheet(L"S", 1);
  const auto composite = Composite({2});
  TestDerive& derive = Derive();
  const auto feature = Add(composite)->GetFeature();
  // The state that names the derive is emptied in both rounds. Loading fills it in for revision
  // 2200 and leaves it null for 2201, where the migration no longer applies.
  for (const auto& [revision, is_migrated] : {std::pair{2201u, false}, {2200u, true}}) {
    feature->SetNullState(QoxCompositeBodyInitializer::kCollectorState);
    feature->SetRevision(revision);
    target.SaveAndReload();
    const auto state =
        feature->GetState<QoxDerColState>(QoxCompositeBodyInitializer::kCollectorState);
    EXPECT_EQ(state && state->Get() == derive.Collector(), is_migrated);
  }
}

TEST_F(DerivedSurfaces, OfAnImportComeFromTheBodyThatTheKeyBuilderKeeps) {
  Sheet(L"S", 1);
  TestDerive& derive = Derive();
  derive.Collector()->SetFuture(true);
  const auto leaf = Zmo::New<QoxLeafDerivedEnt>(Copier());
  // The leaf and its key are built by hand and refer to each other. The leaf must be in the
  // derived state and in the surface folder before the update, or nothing would be made for it.
  const auto key = Zmo::New<QoxImportedSurfaceBodyKeyBuilder>(leaf, "skin/1", L"Skin", leaf);
  leaf->SetSrcInfo(key);
  leaf->SetState(DerivedState::kDerived);
  ASSERT_TRUE(Copier()->FindFolderKey(FolderType::kSurfaceBodies)->GetMultiEnt()->AddNode(leaf));
  // The body comes from the key itself and from no node of the source part, so the 5 can reach the
  // target by this way alone.
  key->SetKernelSrcBody(Square({0, 0, 0}, 5, 1), target.Fragment());
  key->SetLustrelAssetInfo("17", L"Chrome");
  Copier()->MarkEdited();
  EXPECT_TRUE(Ok(target.Recompute()));
  ExpectStableAreas({1, 5});
  EXPECT_EQ(key->GetFeature()->GetBrowserLabel(), L"Skin::Derived");
  EXPECT_EQ(QoxFFColor::Of(key->GetFeature())->GetColorName(), L"Chrome");

  for (const bool invisible : {true, false}) {
    // The override is enough for the recompute to act on, without marking the derive as edited.
    // Hidden, the imported surface leaves the plain sheet alone; shown again, there are two.
    QoxAssociativeImportContext::SetInvisibleOverride(key, invisible);
    EXPECT_TRUE(Ok(target.Recompute()));
    EXPECT_EQ(Areas().size(), invisible ? 1u : 2u);
  }

  // Revision 0 had no asset.
  const auto revision_0 = [](QoxImportedSurfaceBodyKeyBuilder& key, ZmoStream& out) {
    OldRecord(out).Ref(key.GetSrcBodyWrapper()).Text(key.GetSrcLabel());
  };
  // Stores the key in the layout of revision 0, with the body and the label alone. After loading,
  // both must be intact and the asset name empty.
  target.SaveAndReload(ZmoSaveOptions().LayRecord<QoxImportedSurfaceBodyKeyBuilder>(0, revision_0));
  EXPECT_EQ(key->GetSrcLabel(), L"Skin");
  EXPECT_EQ(key->GetLustrelAssetName(), L"");
  EXPECT_NEAR(solids::Area(key->GetSrcBody()), 5, 1e-9);
}

TEST_F(DerivedSurfaces, AndTaggingFeaturesOfOldDocumentsAreUpgraded) {
  const auto sheet = Sheet(L"S", 1);
  source.Box({0, 0, 0}, {1, 1, 1});
  Derive();
  const auto surface = KeyOf(sheet)->GetFeature();
  const auto tagging = Folder()->GetTaggingFeature();
  // Age 0 stores the revisions 81 and 108, which loading leaves alone. Age 1 stores 80 and 107,
  // which it upgrades: the kind goes from 0 to 1, and state 1 of the tagging feature is cleared.
  for (const uint32_t age : {0, 1}) {
    surface->FindAttribute<QoxSurfaceFeatureAttr>()->SetKind(0);
    surface->SetRevision(81 - age);
    tagging->SetState(1, target.Part()->GetStoredSolidBody());
    tagging->SetRevision(108 - age);
    target.SaveAndReload();
    EXPECT_EQ(surface->FindAttribute<QoxSurfaceFeatureAttr>()->GetKind(), age);
    EXPECT_EQ(tagging->GetState(1).IsNull(), age == 1);
    // The list of bodies has to be there in either case, whether or not state 1 was cleared.
    EXPECT_TRUE(tagging->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies));
  }
}

}  // namespace
