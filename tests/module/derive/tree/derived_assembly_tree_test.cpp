/*
 * Checks how a part derived from an assembly takes over the bodies, work points, colours and
 * labels of what is placed there, and how it follows later changes. The fixture builds a small
 * source assembly and an empty target part; a TestAssemblyDerive then makes the derive, and its
 * Edit changes the options through the root node. Changes to the source reach the target through
 * Update, after which the tests compare where the solids lie. Several tests save and reload
 * between a choice and the next update, so that the choice has to survive in the stored documents.
 */
#include <gmock/gmock.h>

#include "module/derive/documents/assembly/assembly_label.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/resources/message_ids.h"
#include "platform/base/message.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/model/representations/design_view.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/model/representations/positional_rep.h"
#include "platform/model/styles/ff_color.h"
#include "platform/model/styles/render_styles.h"
#include "platform/naming/face_color.h"
#include "tests/support/sketches.h"
#include "tests/support/test_assembly.h"

namespace {

using enum DerivedState;
using solids::Ok;
using testing::ElementsAre;

// Unit cubes at x = 0 and x = 10, and a bar of volume 2 at y = 5.
class DerivedAssemblyTree : public testing::Test {
 protected:
  // The low x of each solid, in ascending order.
  std::vector<double> Places() const {
    // Rounded, so that ElementsAre can compare exactly in spite of small deviations in the
    // kernel's boxes.
    std::vector<double> places;
    for (const ObxBODY& body : target_.Part()->GetSolidModelerBodies())
      places.push_back(std::round(obx::get_entity_box(body).min.x));
    // The tests depend on which places are filled, not on the order in which the part lists its
    // bodies.
    std::ranges::sort(places);
    return places;
  }
  // Keeps the order of the collectors, which the tests on naming compare as well.
  static std::vector<std::wstring> FolderLabels(const TestAssemblyDerive& derive) {
    std::vector<std::wstring> labels;
    for (const auto& folder : DA(derive)->GetOccurrenceDataCollectors())
      labels.push_back(folder->GetBrowserLabel());
    return labels;
  }
  static ZmoRef<QoxDerivedAssembly> DA(const TestAssemblyDerive& derive) {
    return ZmoCast<QoxDerivedAssembly>(derive.Collector());
  }
  // The source goes first, because the target takes its geometry from what the source has
  // computed. A failed ASSERT_TRUE returns from this helper only; the calling test goes on.
  void Update() {
    ASSERT_TRUE(Ok(source_.Recompute()));
    ASSERT_TRUE(Ok(target_.Recompute()));
  }

  // The order of these members matters: the target lives in the folder of the source, and the
  // second "Cube" is another placement of the part that the first one creates. The features of a
  // derive are later addressed by this order of placement, first_ being 0.
  TestAssembly source_;
  TestPart target_{"Target.qzk", source_.Folder()};
  QoxPassiveOccPath first_ = source_.PlaceNew("Cube", solids::Box({0, 0, 0}, {1, 1, 1}));
  QoxPassiveOccPath second_ = source_.Place("Cube", {10, 0, 0});
  QoxPassiveOccPath bar_ = source_.PlaceNew("Bar", solids::Box({20, 5, 0}, {22, 6, 1}));
};

TEST_F(DerivedAssemblyTree, PlacesAWorkPointByItsOccurrenceEvenWithoutTheBodies) {
  TestPart& marked = source_.NewPart("Marked");
  QoxSketchUtil::NewWorkPoint(marked.Fragment(), {1, 2, 3});
  sketches::ExtrudeBox(marked.Part(), {0, 0, 0}, {1, 1, 1});
  ASSERT_TRUE(Ok(marked.Recompute()));
  // The turn takes (1, 2, 3) to (-2, 1, 3), and the shift, applied after it, takes that to (8, 1,
  // 3).
  const ZuGeMatrix3d turn = ZuGeMatrix3d::rotation(std::numbers::pi / 2, ZuGeVector3d::kZAxis);
  const auto path = source_.Place(marked.Part(), ZuGeMatrix3d::translation({10, 0, 0}) * turn);

  TestAssemblyDerive derive(target_, source_.Assembly());
  const auto points = target_.Fragment()->GetNodesOf<QoxPoint3>();
  ASSERT_EQ(points.size(), 1);
  EXPECT_EQ(points[0]->GetPoint(), ZuGePoint3d(8, 1, 3));
  // The extrusion in the marked part rests on a sketch, which must not come along with the work
  // point.
  EXPECT_TRUE(target_.Fragment()->GetNodesOf<QoxPlanarSketch>().empty());
  EXPECT_TRUE(derive.Reopen()->GetPrimaryOthersFolder()->HasDerivedNonSharedItem());

  // Excluding the body leaves the point derived. From here on the cube of this part is absent from
  // Places, while the point still follows the occurrence.
  derive.Edit([&](auto& root) { root.FindBodyNode(path)->SetState(kExcluded); });
  source_.SaveAndReload(target_);
  source_.Instance(path)->SetPosition(turn);
  Update();
  // The reference taken before the reload must still lead to the same point, now moved by the turn
  // alone.
  ASSERT_TRUE(points[0]);
  EXPECT_EQ(points[0]->GetPoint(), ZuGePoint3d(-2, 1, 3));
  EXPECT_THAT(Places(), ElementsAre(0, 10, 20));

  // Removing the occurrence, unlike excluding its body, takes the point away, so the reference
  // becomes empty.
  source_.Assembly()->Remove(source_.Instance(path));
  Update();
  EXPECT_FALSE(points[0]);
}

TEST_F(DerivedAssemblyTree, TakesANewOccurrenceOnlyWhereAllAroundItAreJoined) {
  TestAssemblyDerive derive(target_, source_.Assembly());
  // Placed after the derive was made. With all its neighbours joined, it comes in without being
  // chosen.
  const auto third = source_.Place("Cube", {30, 0, 0});
  Update();
  EXPECT_THAT(Places(), ElementsAre(0, 10, 20, 30));

  // One excluded neighbour is enough to keep the next newcomer, at x = 40, out. The suppressed
  // first cube goes as well, which leaves 10 and 20.
  derive.Edit([&](auto& root) { root.FindBodyNode(third)->SetState(kExcluded); });
  source_.Place("Cube", {40, 0, 0});
  source_.Instance(first_)->SetDirectlySuppressed();
  Update();
  EXPECT_THAT(Places(), ElementsAre(10, 20));
}

TEST_F(DerivedAssemblyTree, KeepsOutWhatAnAssociativeDesignViewHides) {
  const auto view = QoxDesignView::FindOrAdd(source_.Assembly(), L"Service");
  view->SetVisibility({second_}, false);
  TestAssemblyDerive derive(target_, source_.Assembly(), [&](auto& root) {
    root.SetDV(L"Service");
    root.SetAssocDV(true);
  });
  // While the link to the view is associative, visibility decides and the user's choice is
  // refused: the hidden cube cannot be joined, nor the visible one excluded. The places below
  // confirm that neither state changed.
  derive.Edit([&](auto& root) {
    EXPECT_EQ(root.FindBodyNode(second_)->SetState(kJoin), kExcluded);
    EXPECT_EQ(root.FindBodyNode(first_)->SetState(kExcluded), kJoin);
  });
  EXPECT_THAT(Places(), ElementsAre(0, 20));

  source_.SaveAndReload(target_);
  // The view is changed after the reload, so the stored link to it has to be found again for the
  // cube at 10 to return and the bar at 20 to go.
  view->SetVisibility({second_}, true);
  view->SetVisibility({bar_}, false);
  Update();
  EXPECT_THAT(Places(), ElementsAre(0, 10));

  // Once the link is no longer associative, the states it last gave remain. Hiding the first cube
  // afterwards therefore changes nothing.
  derive.Edit([](auto& root) { root.SetAssocDV(false); });
  view->SetVisibility({first_}, false);
  Update();
  EXPECT_THAT(Places(), ElementsAre(0, 10));
}

TEST_F(DerivedAssemblyTree, BringsTheColoursOfFacesUnlessTheAssemblyOverridesThem) {
  // Only the top face, at z = 1, carries a colour of its own. The bottom face at z = 0 serves as
  // the uncoloured counterpart.
  const ObxBODY cube = solids::Box({30, 0, 0}, {31, 1, 1});
  FqxFFColorUtil::AttachFFColorAttrib(solids::FaceAt(cube, {30.5, 0.5, 1}),
                                      FFColorInfo::make(FqxFFColorKind::kFace, L"Red"));
  source_.PlaceNew("Capped", cube);
  const auto painted = source_.Place("Capped", {10, 0, 0});
  QoxRenderStyles::Define(source_.Part("Capped").Part(), L"Red", {.red = 1});
  QoxRenderStyles::Define(source_.Assembly(), L"Blue", {.blue = 1});
  // The override belongs to the second placement only, so that both outcomes can be seen on copies
  // of one part.
  QoxDesignView::FindOrAdd(source_.Assembly(), {})->SetColor({painted}, L"Blue");

  const TestAssemblyDerive derive(target_, source_.Assembly());
  const auto features = DA(derive)->GetOccurrenceFeatures();
  // Two cubes, the bar and the two placements of "Capped", in the order in which they were placed.
  // The last two are therefore 3 and 4.
  ASSERT_EQ(features.size(), 5);
  // A face's own colour comes before the colour recorded for its feature. The top of occurrence 4
  // can thus read "Blue" only if its own "Red" no longer counts.
  const auto color_at = [&](size_t occurrence, ZuGePoint3d middle) {
    const ObxBODY body = features[occurrence]->GetState<QoxBody>(0)->GetModelerBody();
    const auto own =
        FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFace, solids::FaceAt(body, middle));
    const auto record = QoxFFColor::Of(features[occurrence]);
    return own ? own->name : record ? record->GetColorName() : L"";
  };
  EXPECT_EQ(color_at(3, {30.5, 0.5, 1}), L"Red");
  EXPECT_EQ(color_at(3, {30.5, 0.5, 0}), L"");
  EXPECT_EQ(color_at(4, {40.5, 0.5, 1}), L"Blue");
  EXPECT_EQ(color_at(4, {40.5, 0.5, 0}), L"Blue");
  // The names alone would be of no use in the target, so the styles must be defined there too, one
  // coming from the part and one from the assembly.
  for (const wchar_t* style : {L"Red", L"Blue"})
    EXPECT_TRUE(QoxRenderStyles::Find(target_.Part(), style)) << style;
}

TEST_F(DerivedAssemblyTree, KeepsTheFeatureOfAnOccurrenceThatMovesIntoASubAssembly) {
  TestAssembly inner("Inner.qzj", source_.Folder());
  // The shift is along z, so it has no effect on the low x values that Places reports.
  const auto sub = source_.Place(inner.Assembly(), ZuGeMatrix3d::translation({0, 0, 7}));
  const TestAssemblyDerive derive(target_, source_.Assembly(), [&](auto& root) {
    root.FindBodyNode(second_)->SetState(kBoundingBox);
  });
  // Taken before the move, to be compared with the features found after it. Entry 1 belongs to the
  // second cube.
  const auto features = DA(derive)->GetOccurrenceFeatures();

  ASSERT_TRUE(source_.Assembly()->Demote(source_.Instance(second_), source_.Instance(sub)));
  ASSERT_TRUE(Ok(inner.Recompute()));
  Update();
  // The same features must remain, though their order may change with the new structure. A feature
  // made anew would have lost the bounding box state checked next.
  EXPECT_THAT(DA(derive)->GetOccurrenceFeatures(), testing::UnorderedElementsAreArray(features));
  EXPECT_EQ(ZmoCast<QoxDerivedOccFeature>(features[1])->GetState(), kBoundingBox);
  EXPECT_THAT(Places(), ElementsAre(0, 10, 20));
  EXPECT_THAT(FolderLabels(derive), testing::Contains(L"Inner.qzj:1::Cube.qzk:1"));
}

TEST_F(DerivedAssemblyTree, KeepsOutAnExcludedOccurrenceThatMovesAmongJoinedOnes) {
  TestAssembly inner("Inner.qzj", source_.Folder());
  // This cube at x = 30 is joined, so the sub-assembly is a place where a new occurrence would be
  // taken in.
  inner.Place(source_.Part("Cube").Part(), ZuGeMatrix3d::translation({30, 0, 0}));
  const auto sub = source_.Place(inner.Assembly());
  const TestAssemblyDerive derive(target_, source_.Assembly(), [&](auto& root) {
    root.FindBodyNode(second_)->SetState(kExcluded);
  });

  // The moved cube is already known to the derive as excluded. It must not be treated as a
  // newcomer, or a solid at x = 10 would appear.
  ASSERT_TRUE(source_.Assembly()->Demote(source_.Instance(second_), source_.Instance(sub)));
  ASSERT_TRUE(Ok(inner.Recompute()));
  Update();
  EXPECT_THAT(Places(), ElementsAre(0, 20, 30));
}

TEST_F(DerivedAssemblyTree, FollowsAPositionalRepresentationAndALevelOfDetail) {
  const auto open = QoxPositionalRep::FindOrAdd(source_.Assembly(), L"Open");
  // The override puts the second cube at x = 15 instead of 10, but only for a derive that uses
  // this representation.
  open->SetOverride(second_, ZuGeMatrix3d::translation({15, 0, 0}));
  QoxLevelOfDetail::FindOrAdd(source_.Assembly(), L"Cubes")->SetSuppressed(bar_, true);

  TestAssemblyDerive derive(target_, source_.Assembly());
  // Neither representation has been chosen yet, so both the override and the suppression are
  // without effect.
  EXPECT_THAT(Places(), ElementsAre(0, 10, 20));
  derive.Edit([](auto& root) {
    // An unknown name is refused, and the edit can go on to choose a valid one.
    EXPECT_FALSE(root.SetPR(L"Unknown"));
    EXPECT_FALSE(root.SetLOD(L"Unknown"));
    EXPECT_TRUE(root.SetPR(L"Open"));
    EXPECT_TRUE(root.SetLOD(L"Cubes"));
  });
  EXPECT_THAT(Places(), ElementsAre(0, 15));

  source_.SaveAndReload(target_);
  open->SetOverride(second_, ZuGeMatrix3d::translation({17, 0, 0}));
  Update();
  // The override is read again at each update: its new value of 17 replaces 15.
  EXPECT_THAT(Places(), ElementsAre(0, 17));
  // The two choices are independent. The bar returns at 20, while the cube stays where the
  // positional representation puts it.
  derive.Edit([](auto& root) { root.SetLOD(L""); });
  EXPECT_THAT(Places(), ElementsAre(0, 17, 20));
}

TEST_F(DerivedAssemblyTree, HidesTheNamesOfItsSourceBehindAPrefixUntilThatIsCleared) {
  TestAssemblyDerive derive(target_, source_.Assembly(),
                            [](auto& root) { root.Shrinkwrap().rename_prefix = L"P"; });
  // The first number stands for the part and the second for its placement: both cubes share P1,
  // and the bar is P2.
  EXPECT_THAT(FolderLabels(derive), ElementsAre(L"P1:1", L"P1:2", L"P2:1"));
  EXPECT_EQ(derive.Collector()->GetBrowserLabel(), L"Assembly1");

  // Of the 80 characters, 60 are kept, and the numbers follow in full, so labels stay distinct.
  derive.Edit([](auto& root) { root.Shrinkwrap().rename_prefix = std::wstring(80, L'x'); });
  EXPECT_EQ(FolderLabels(derive).back(), std::wstring(60, L'x') + L"2:1");
  EXPECT_EQ(derive.Collector()->GetBrowserLabel(), L"Assembly1");

  derive.Edit([](auto& root) { root.Shrinkwrap().rename_prefix.clear(); });
  EXPECT_THAT(FolderLabels(derive), ElementsAre(L"Cube.qzk:1", L"Cube.qzk:2", L"Bar.qzk:1"));
  EXPECT_EQ(derive.Collector()->GetBrowserLabel(), L"Assembly.qzj");
}

// The search for a label is begun at the last numbers here: a fragment cannot hold 2^31 labels.
TEST_F(DerivedAssemblyTree, NumbersItsLabelNoFurtherThanALabelMayCarry) {
  using namespace TvxAssemblyLabel;
  const auto fragment = target_.Fragment();
  std::wstring label;
  ASSERT_TRUE(Ok(Find(fragment, L"", label, kLastNumber)));
  EXPECT_EQ(label, WithNumber(kLastNumber));

  const auto holder = target_.Box({0, 0, 0}, {1, 1, 1});
  fragment->GetImmediateKindOfPredecessor<QoxFeature>(holder)->SetBrowserLabel(
      WithNumber(kLastNumber));
  // Only the last number is taken now, so a search begun one below it still succeeds at once.
  ASSERT_TRUE(Ok(Find(fragment, L"", label, kLastNumber - 1)));
  EXPECT_EQ(label, WithNumber(kLastNumber - 1));
  // The second argument is the label that the asker already has. It does not count as taken,
  // although the feature above carries it.
  ASSERT_TRUE(Ok(Find(fragment, WithNumber(kLastNumber), label, kLastNumber)));
  EXPECT_EQ(label, WithNumber(kLastNumber)) << "its own label stays";

  WyxResultMessageParent messages;
  // Begun at a number that is in use, the search has nowhere left to go. It must fail and clear
  // the label, which still held the previous result.
  const WyxResult refused = Find(fragment, L"", label, kLastNumber);
  EXPECT_FALSE(refused.Succeeded());
  EXPECT_EQ(refused.Code(), TvxMessage::kNoAssemblyLabelLeft);
  EXPECT_THAT(refused.Text(), testing::HasSubstr(WithNumber(kLastNumber)));
  EXPECT_TRUE(label.empty());
}

TEST_F(DerivedAssemblyTree, KeepsItsGeometryWhileAPlacedPartIsMissing) {
  const TestAssemblyDerive derive(target_, source_.Assembly());
  // The path is read while the documents are open, and the file is removed only after both are
  // closed, so the next opening has to do without it.
  const std::filesystem::path bar = source_.Part("Bar").Path();
  source_.SaveAndReload(target_);
  target_.Close();
  source_.Close();
  std::filesystem::remove(bar);

  // The failure names the missing file, and the bar's solid at 20 stays beside the cubes.
  EXPECT_THAT(target_.RecomputeAll().Text(), testing::HasSubstr(L"Bar.qzk"));
  EXPECT_THAT(Places(), ElementsAre(0, 10, 20));
}

// A component that remembers the node ids of objects that it no longer derives stays while the
// source may still bring them back, even when nothing else is left of it.
TEST_F(DerivedAssemblyTree, KeepsAComponentWithIdsToGiveBackUnlessItsOccurrenceLacksItsPart) {
  const TestAssemblyDerive derive(target_, source_.Assembly());
  const auto primary = ZmoCast<QoxDerivedAssemblyCopier>(derive.Copier())->GetPrimaryKey();
  // Builds a component beneath the primary one that has an instance id and nothing else. The
  // entity and its key refer to each other, so both are made before they are joined.
  const auto EmptyComponent = [&](uint32_t instance) {
    const auto parent = primary->GetMultiEnt();
    const auto ent = Zmo::New<QoxMultiDerivedEnt>(parent);
    const auto key = Zmo::New<QoxDerivedCompKeyBuilder>(ent, ent);
    ent->SetParent(parent);
    ent->SetSrcInfo(key);
    key->SetInstId(instance);
    return key;
  };
  constexpr uint32_t kGone = 99;
  const QoxDerivedCompKeyBuilder::MaintainedIds ids{{5, 6}};
  // The verdict is the same for an occurrence that is present and for an id that stands for none:
  // the remembered ids alone decide.
  for (const uint32_t instance : {first_.LastId(), kGone}) {
    const auto key = EmptyComponent(instance);
    EXPECT_EQ(key->CanDestroy(nullptr), DestroyVerdict::kDestroy) << instance;
    key->SetMaintainedIdMap(ids);
    EXPECT_EQ(key->CanDestroy(nullptr), DestroyVerdict::kKeep) << instance;
  }

  const auto bar = EmptyComponent(bar_.LastId());
  bar->SetMaintainedIdMap(ids);
  const std::filesystem::path file = source_.Part("Bar").Path();
  source_.Save();
  source_.Close();
  std::filesystem::remove(file);
  // The assembly itself can still be reached. The verdict below therefore comes from the bar's
  // missing part and not from a missing source, and here the remembered ids do not save the
  // component.
  ASSERT_TRUE(primary->GetSrcRootComp());
  EXPECT_EQ(bar->CanDestroy(nullptr), DestroyVerdict::kDestroy);
}

}  // namespace
