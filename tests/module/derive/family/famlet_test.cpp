#include "module/derive/family/famlet.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/punches/punch_keys.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/resources/message_ids.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/measure.h"

#include "platform/derive/collector.h"
#include "platform/model/documents/brep_cache.h"
#include "platform/model/documents/parts_list.h"
#include "platform/model/families/family_util.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/punch.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/point_placement.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/attrib_host.h"
#include "platform/services/comp_interface_service.h"
#include "platform/services/document_services.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

#include <numbers>
#include <set>

namespace {

QoxDeselRow Row(std::initializer_list<const wchar_t*> cells) {
  QoxDeselRow row;
  for (const wchar_t* cell : cells) row.emplace_back(cell);
  return row;
}

double VolumeOf(const ZmoRef<QoxPart>& part) {
  double volume = 0;
  for (const auto& body : part->GetSolidBodies()) volume += solids::Volume(body->GetModelerBody());
  return volume;
}

// A box L×20×30 whose length is the parameter L = 10, a second box that the member "Long" lacks,
// a work axis and a work plane. Long has L = 25, keeps the axis and drops the plane.
class Famlet : public testing::Test {
 protected:
  Famlet() {
    EXPECT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"10", source_.Fragment(), kQoxDistance, L"L", l_)
                    .Succeeded());
    const ZuGePlane end({0, 0, 0}, ZuGeVector3d::kXAxis);
    const auto box =
        sketches::Extrude(sketches::Rectangle(source_.Part(), {0, 0}, {20, 30}, end), 10);
    EXPECT_TRUE(box->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
    source_.Box({100, 0, 0}, {101, 1, 1});
    source_.MakerOf(source_.Part()->GetSolidBodies().back())->SetBrowserLabel(L"Extra");
    axis_ = QoxSketchUtil::NewWorkAxis(source_.Fragment(), {0, 0, 0}, ZuGeVector3d::kZAxis);
    axis_->SetBrowserLabel(L"Axis1");
    plane_ = QoxSketchUtil::NewWorkPlane(source_.Fragment(), {{0, 0, 5}, ZuGeVector3d::kZAxis});
    plane_->SetBrowserLabel(L"Plane1");
    table_ = source_.New<QoxDeselTable>(heading_, QoxDeselTable::kKeptNodeIds);
    table_->SetMember(L"Long", Row({L"25", L"Exclude", L"Include", L"Exclude"}));
    EXPECT_TRUE(source_.Recompute().Succeeded());
  }

  ZmoRef<QoxDerivedCollector> DeriveMember(const std::wstring& name) {
    TvxRootFamletNode root;
    EXPECT_TRUE(root.SetDeselMember(table_, name));
    if (!root.InitializeFrom(source_.Part(), target_.Fragment())) {
      problem_ = root.GetSourceProblem();
      return {};
    }
    QoxNodeSet nodes;
    const auto collector = root.Build(nodes);
    (void)target_.Recompute();
    return collector;
  }
  ZmoRef<QoxNode> TargetOf(const ZmoRef<QoxDerivedCollector>& derive, const ZmoRef<>& source) {
    ZmoRef<> derived;
    derive->GetDerivedCopier()->GetDerivedObj(source, derived);
    return ZmoCast<QoxNode>(derived);
  }
  ZmoRef<QoxReal> TargetL() const {
    return ZmoCast<QoxReal>(target_.Fragment()->Variables().Find(L"L"));
  }
  // A Kuplet on the face of the body whose middle is there: by default the box's end at x = 0.
  QoxInterfaceId AddKuplet(const wchar_t* name, size_t body = 0, ZuGePoint3d middle = {0, 10, 15}) {
    const auto box = source_.Part()->GetSolidBodies().at(body);
    QoxInterfaceData data;
    data.kind = QoxInterfaceKind::kInsert;
    data.name = name;
    data.geometry =
        QoxGeomUtil::MakePlane(source_.Fragment(), solids::FaceAt(box->GetModelerBody(), middle));
    data.reference_point = middle;
    const auto made = SvxManageCompInterface::Of(source_.Part())->CreateInterface(data);
    EXPECT_TRUE(made);
    return made ? made->GetInterfaceId() : QoxInterfaceId();
  }
  static std::set<std::wstring> KupletNames(const ZmoRef<QoxPart>& part) {
    const SvxQueryCompInterface& query = *SvxQueryCompInterface::Of(part);
    QoxInterfaceIds ids;
    query.GetAllInterfaceIds(ids, true);
    std::set<std::wstring> names;
    for (const auto& id : ids)
      names.insert(query.GetInterfaceNode(id)->GetInterfaceDef()->GetName());
    return names;
  }

  TestPart source_{"Family.qzk"};
  TestPart target_{"Member.qzk", source_.Folder()};
  ZmoRef<QoxReal> l_;
  ZmoRef<QoxLine3> axis_;
  ZmoRef<QoxPlane> plane_;
  QoxDeselRow heading_ = Row({L"L", L"Extra", L"Axis1", L"Plane1"});
  ZmoRef<QoxDeselTable> table_;
  WyxResult problem_;
};

TEST_F(Famlet, AMemberIsDerivedWithItsOwnValuesAndTheSourceStaysAsItWas) {
  EXPECT_EQ(VolumeOf(source_.Part()), 6001);
  const WyxGUID stamp = source_.Part()->GetChangeStamp();
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  EXPECT_TRUE(target_.Result().Succeeded());
  // Making the member put the family back as it was, so nothing that uses it is out of date.
  EXPECT_EQ(source_.Part()->GetChangeStamp(), stamp);
  EXPECT_FALSE(derive->IsOutOfDate());
  ASSERT_TRUE(ZmoIs<QoxFamletCopier>(derive->GetDerivedCopier()));

  // The body that the member lacks is derived, and empty.
  const auto bodies = target_.Part()->GetSolidBodies();
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_TRUE(IsStableSolid(target_, bodies.front(), {15000, 6}));
  EXPECT_EQ(solids::Volume(bodies.back()->GetModelerBody()), 0);
  EXPECT_EQ(VolumeOf(source_.Part()), 6001);
  EXPECT_EQ(l_->GetValue(), 10);
  ASSERT_TRUE(TargetL());
  EXPECT_DOUBLE_EQ(TargetL()->GetValue(), 25);

  const auto axis = TargetOf(derive, axis_);
  ASSERT_TRUE(axis);
  EXPECT_EQ(axis->GetNodeId(), 0x80000000u - axis_->GetNodeId());
  EXPECT_TRUE(axis->IsVisible());
  EXPECT_FALSE(TargetOf(derive, plane_));
}

// The derived solid's feature and the tagging feature each keep one brep cache of the member as it
// computed: its solid (the 25×20×30 box, the second box being excluded) and the entries of the
// family's solids. A later compute replaces the cache, and a reload reads it back.
TEST_F(Famlet, TheDerivedFeaturesCacheTheMembersBrepAtEachCompute) {
  constexpr uint32_t kHoleFeature = 77;
  ObxBrepComponent(ZmoRef<QoxComponent>(source_.Part())).AddHoles(kHoleFeature)->SetData(3, {4.5});
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  const auto CachedFeatures = [&] {
    std::vector<ZmoRef<QoxFeature>> found;
    for (const auto& feature : target_.Fragment()->GetNodesOf<QoxFeature>())
      if (QoxDerivedBodyUtil::IsOfType(feature, QoxDerivedBodyCopier::g_guid) ||
          QoxDerivedBodyUtil::IsOfType(feature, QoxBodyInitializer::g_guid))
        found.push_back(feature);
    return found;
  };
  const auto ExpectCaches = [&](double volume) {
    const auto features = CachedFeatures();
    ASSERT_EQ(features.size(), 3u);  // two derived bodies and the tagging feature
    for (const auto& feature : features) {
      SCOPED_TRACE(feature->GetBrowserLabel());
      size_t caches = 0;
      for (const auto& attribute : feature->GetAttributeChain())
        caches += ZmoIs<QoxBrepCacheAttribute>(attribute);
      ASSERT_EQ(caches, 1u);
      const ObxBrepComponent cached =
          feature->FindAttribute<QoxBrepCacheAttribute>()->GetBrepCacheComponent();
      const auto solids = cached.GetSolids();
      ASSERT_EQ(solids.size(), 1u);
      EXPECT_TRUE(solids::IsSolid(solids.front(), volume, 6));
      const auto holes = ZmoCast<ObxBrepHoleLite>(cached.Find(kHoleFeature));
      ObxHoleData hole;
      ASSERT_TRUE(holes && holes->GetData(3, hole));
      EXPECT_EQ(hole.diameter, 4.5);
    }
  };
  ExpectCaches(15000);
  // What the derive held for the compute is gone once it is over.
  EXPECT_TRUE(source_.Part()->FindAttribute<QoxBrepCacheAttribute>() == nullptr);

  ASSERT_TRUE(table_->SetCell(L"Long", L"L", L"30"));
  derive->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  ExpectCaches(18000);

  target_.SaveAndReload();
  ExpectCaches(18000);
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  ExpectCaches(18000);
}

// The feature that tags a member's bodies has the id that a family keeps for it, in the member as
// built and as reloaded.
TEST_F(Famlet, TheMembersTaggingFeatureHasTheIdThatTheFamilyKeepsForIt) {
  const auto TaggingFeatures = [&] {
    std::vector<ZmoRef<QoxFeature>> found;
    for (const auto& feature : target_.Fragment()->GetNodesOf<QoxFeature>())
      if (QoxDerivedBodyUtil::IsOfType(feature, QoxBodyInitializer::g_guid))
        found.push_back(feature);
    return found;
  };
  ASSERT_TRUE(DeriveMember(L"Long"));
  ASSERT_EQ(TaggingFeatures().size(), 1u);
  EXPECT_EQ(TaggingFeatures().front()->GetNodeId(), QoxDeselTable::GetSpecialFamletNodeId(nullptr));

  target_.SaveAndReload();
  ASSERT_EQ(TaggingFeatures().size(), 1u);
  EXPECT_EQ(TaggingFeatures().front()->GetNodeId(), QoxDeselTable::GetSpecialFamletNodeId(nullptr));
  EXPECT_TRUE(IsStableSolid(target_, target_.Part()->GetSolidBodies().front(), {15000, 6}));
}

// A work feature that the row neither includes nor excludes is derived hidden. Before version 3
// the table leaves the ids of derived objects to the target.
TEST_F(Famlet, TheRowShowsAndHidesWorkFeaturesAndAnOlderTableKeepsNoIds) {
  table_ =
      source_.New<QoxDeselTable>(Row({L"L", L"Axis1", L"Plane1"}), QoxDeselTable::kWithKuplets);
  table_->SetMember(L"Plain", Row({L"10", L"Include", L"Suppress"}));
  const auto derive = DeriveMember(L"Plain");
  ASSERT_TRUE(derive);
  const auto axis = TargetOf(derive, axis_);
  const auto plane = TargetOf(derive, plane_);
  ASSERT_TRUE(axis && plane);
  EXPECT_TRUE(axis->IsVisible());
  EXPECT_FALSE(plane->IsVisible());
  EXPECT_NE(axis->GetNodeId(), 0x80000000u - axis_->GetNodeId());
  EXPECT_LT(axis->GetNodeId(), 0x1000u);
}

TEST_F(Famlet, ARowOfAnotherLengthThanTheHeadingIsRefused) {
  table_->SetMember(L"Short", Row({L"5", L"Include"}));
  EXPECT_FALSE(DeriveMember(L"Short"));
  EXPECT_EQ(problem_.Code(), TvxMessage::kMemberRowUnequal);
  EXPECT_TRUE(target_.Part()->GetSolidBodies().empty());
  EXPECT_TRUE(target_.Fragment()->GetNodesOf<QoxFamletCopier>().empty());
}

TEST_F(Famlet, TheTableKeepsItsMembersAndVersionThroughAReload) {
  table_->SetTableVersionType(QoxDeselTable::kWithKuplets);
  source_.SaveAndReload();
  const auto table = QoxDeselTable::ActiveOf(source_.Part());
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetTableVersionType(), QoxDeselTable::kWithKuplets);
  EXPECT_EQ(table->GetHeadingRow(), heading_);
  ASSERT_TRUE(table->FindMember(L"Long"));
  EXPECT_EQ(table->FindMember(L"Long")->row, Row({L"25", L"Exclude", L"Include", L"Exclude"}));
}

TEST_F(Famlet, AChangedRowReachesTheMemberOnUpdateAndAfterAReload) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_TRUE(table_->SetCell(L"Long", L"L", L"30"));
  derive->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  const auto bodies = target_.Part()->GetSolidBodies();
  ASSERT_FALSE(bodies.empty());
  EXPECT_TRUE(IsStableSolid(target_, bodies.front(), {18000, 6}));
  EXPECT_DOUBLE_EQ(TargetL()->GetValue(), 30);

  source_.Save();
  target_.Save();
  target_.Close();
  source_.Close();
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  EXPECT_NEAR(VolumeOf(target_.Part()), 18000, 1e-6);
  EXPECT_NEAR(VolumeOf(source_.Part()), 6001, 1e-6);
}

// The cell "Exclude" drops a Kuplet from its include column, and not from a suppress column; the
// cell "Suppress" drops none from an include column.
TEST_F(Famlet, TheRowDecidesWhichKupletsTheMemberTakes) {
  for (const wchar_t* name : {L"Pin", L"Slot", L"Hole"}) AddKuplet(name);
  table_ = source_.New<QoxDeselTable>(Row({L"L", L"Pin", L"Slot:Suppress", L"Hole"}));
  table_->SetMember(L"Some", Row({L"25", L"Exclude", L"Exclude", L"Suppress"}));
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(DeriveMember(L"Some"));
  EXPECT_EQ(KupletNames(target_.Part()), (std::set<std::wstring>{L"Hole", L"Slot"}));
}

// The family keeps the Kuplet Pin to itself, so an ordinary derive leaves it out; the member's row
// includes it, and the member has it. The member also lacks the plane and the Kuplet Slot, which
// the row excludes, the Kuplet Foot on the body that it excludes, and the notch, which the row
// suppresses: a hole of radius 2, 5 deep, that takes 20π from the source's 6000 and nothing from
// the member's 25×20×30. Its solids are tagged by a feature of the id that members keep.
TEST_F(Famlet, AMemberTakesWhatItsRowIncludesThroughARecomputeAndAReload) {
  const ZuGePlane end({0, 0, 0}, ZuGeVector3d::kXAxis);
  const auto box = source_.Part()->GetSolidBodies().front();
  const auto notch = sketches::Extrude(sketches::Circle(source_.Part(), {10, 15}, 2, end), 5,
                                       {.operation = QoxOperation::kCut, .target = box});
  notch->SetBrowserLabel(L"Notch");
  const QoxInterfaceId pin = AddKuplet(L"Pin");
  const QoxInterfaceId slot = AddKuplet(L"Slot");
  AddKuplet(L"Foot", 1, {100, 0.5, 0.5});
  SvxManageCompInterface::Of(source_.Part())->SetKeptFlag(pin, true);
  table_ = source_.New<QoxDeselTable>(
      Row({L"L", L"Extra", L"Axis1", L"Plane1", L"Notch", L"Pin", L"Slot"}));
  table_->SetMember(L"Plain", Row({L"25", L"Exclude", L"Include", L"Exclude", L"Suppress",
                                   L"Include", L"Exclude"}));
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(HasFigures(box, 6000 - 20 * std::numbers::pi));

  {
    const SvxQueryCompInterface& query = *SvxQueryCompInterface::Of(source_.Part());
    TestPart ordinary("Ordinary.qzk", source_.Folder());
    TvxRootDPNode root;
    ASSERT_TRUE(root.InitializeFrom(source_.Part(), ordinary.Fragment()));
    EXPECT_FALSE(root.FindSrcKeyOf(query.GetInterfaceNode(pin)));
    EXPECT_TRUE(root.FindSrcKeyOf(query.GetInterfaceNode(slot)));
  }

  ASSERT_TRUE(DeriveMember(L"Plain"));
  const auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    const auto bodies = target_.Part()->GetSolidBodies();
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(HasFigures(bodies.front(), {15000, 6}));
    EXPECT_EQ(solids::Volume(bodies.back()->GetModelerBody()), 0);
    EXPECT_EQ(KupletNames(target_.Part()), (std::set<std::wstring>{L"Pin"}));
    EXPECT_TRUE(ZmoIs<QoxFeature>(
        target_.Fragment()->GetNode(QoxDeselTable::GetSpecialFamletNodeId(nullptr))));
    const auto derive = target_.Fragment()->GetNodesOf<QoxDerivedCollector>().front();
    EXPECT_FALSE(TargetOf(derive, plane_));
    const auto axis = target_.Fragment()->GetNode(0x80000000u - axis_->GetNodeId());
    ASSERT_TRUE(ZmoIs<QoxLine3>(axis));
    EXPECT_TRUE(axis->IsVisible());
  };
  check("derived");
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  check("recomputed");
  source_.Save();
  target_.Save();
  target_.Close();
  source_.Close();
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  check("reloaded");
  EXPECT_TRUE(HasFigures(source_.Part()->GetSolidBodies().front(), 6000 - 20 * std::numbers::pi));
}

// A body that the family gains after the derive is the member's too, at the next update.
TEST_F(Famlet, ABodyAddedToTheFamilyJoinsTheMember) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_EQ(target_.Part()->GetSolidBodies().size(), 2u);
  source_.Box({0, 50, 0}, {2, 52, 2});
  ASSERT_TRUE(source_.Recompute().Succeeded());
  derive->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  const auto bodies = target_.Part()->GetSolidBodies();
  ASSERT_EQ(bodies.size(), 3u);
  std::multiset<long> volumes;
  for (const auto& body : bodies)
    volumes.insert(std::lround(solids::Volume(body->GetModelerBody())));
  EXPECT_EQ(volumes, (std::multiset<long>{0, 8, 15000}));
}

// The target's own document parameter takes the member's value, and no second parameter of that
// name is made.
TEST_F(Famlet, AMembersDocumentParameterIsTheTargetsOwn) {
  const auto add_thickness = [](TestPart& part, double value) {
    const auto thickness = part.New<QoxReal>(value, kQoxDistance);
    EXPECT_TRUE(thickness->SetName(L"Thickness"));
    thickness->SetDocumentParameter(true);
    return thickness;
  };
  add_thickness(source_, 0.1);
  const auto own = add_thickness(target_, 0.2);
  table_ = source_.New<QoxDeselTable>(Row({L"L", L"Thickness"}));
  table_->SetMember(L"Thick", Row({L"25", L"0.3"}));
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(DeriveMember(L"Thick"));
  EXPECT_EQ(target_.Fragment()->Variables().Find(L"Thickness"), own);
  EXPECT_DOUBLE_EQ(own->GetValue(), 0.3);
  EXPECT_TRUE(own->IsFixed());
  EXPECT_EQ(target_.Fragment()->Variables().Find(L"Thickness_1"), nullptr);
  EXPECT_DOUBLE_EQ(TargetL()->GetValue(), 25);
}

// The member takes the family's harness and piping data, leaving the target's other sets alone,
// and its parameters take their places in the target's parts list with the member's values.
TEST_F(Famlet, AMemberTakesTheHarnessAndPipingDataAndThePartsList) {
  SvxAttribHost& host = *SvxAttribHost::Of(source_.Part());
  const QoxAttributeSet harness{QoxPartDeselUtil::GetHarnessAttributeSetNameStr(),
                                {{L"Gauge", L"AWG20"}}};
  const QoxAttributeSet piping{QoxPartDeselUtil::GetPipingAttributeSetNameStr(),
                               {{L"Run", L"Main"}}};
  host.PutAttribSet(source_.Part(), harness);
  host.PutAttribSet(axis_, piping);
  const QoxAttributeSet own{L"Notes", {{L"By", L"QA"}}};
  host.PutAttribSet(target_.Part(), own);
  host.PutAttribSet(target_.Part(), {harness.name, {{L"Gauge", L"old"}}});
  l_->SetExportedParameter(true);
  QoxBOMSettingsAttribute::Set(source_.Part(), {.id = 7});
  // A list that is not discrete lists the derived parameter in place of the target's own.
  QoxBOMSettingsAttribute::Set(target_.Part(), {.id = 9, .discrete = false});
  const auto listed = target_.New<QoxReal>(3.0, kQoxDistance);
  ASSERT_TRUE(listed->SetName(L"Listed"));
  ASSERT_TRUE(QoxBOMParamCacheUpdater::AddParamCacheUpdater(listed, 9));
  ASSERT_TRUE(QoxBOMParamCacheUpdater::AddParamCacheUpdater(l_, 7));

  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  const auto check = [&] {
    const QoxAttributeSets* sets = host.FindAttribSets(target_.Part());
    ASSERT_TRUE(sets);
    EXPECT_EQ(*sets, (QoxAttributeSets{own, harness}));
    const QoxAttributeSets* axis_sets = host.FindAttribSets(TargetOf(derive, axis_));
    ASSERT_TRUE(axis_sets);
    EXPECT_EQ(*axis_sets, QoxAttributeSets{piping});
    ASSERT_TRUE(TargetL());
    EXPECT_TRUE(TargetL()->IsExportedParameter());
    const auto updater = QoxBOMParamCacheUpdater::FindParamCacheUpdater(TargetL());
    ASSERT_TRUE(updater);
    EXPECT_EQ(updater->GetSettingsID(), 9u);
    EXPECT_DOUBLE_EQ(updater->GetCachedValue(), 25);
    EXPECT_FALSE(QoxBOMParamCacheUpdater::FindParamCacheUpdater(listed));
  };
  check();
  target_.SaveAndReload();
  check();
  // The family's own list shows the family's value, once the member is made, and after an edit.
  const auto family_updater = QoxBOMParamCacheUpdater::FindParamCacheUpdater(l_);
  EXPECT_DOUBLE_EQ(family_updater->GetCachedValue(), 10);
  l_->EditValue(12);
  ASSERT_TRUE(source_.Recompute().Succeeded());
  EXPECT_DOUBLE_EQ(family_updater->GetCachedValue(), 12);

  // Out of the family's parts list, out of the member's.
  l_->DeleteAttribute(QoxBOMParamCacheUpdater::FindParamCacheUpdater(l_));
  l_->SetExportedParameter(false);
  l_->MarkEdited();
  ASSERT_TRUE(source_.Recompute().Succeeded());
  derive->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_FALSE(TargetL()->IsExportedParameter());
  EXPECT_FALSE(QoxBOMParamCacheUpdater::FindParamCacheUpdater(TargetL()));
}

// Work features that carry harness data come along and show, unless the row excludes them; a work
// feature that the row does not name, and that carries none, stays out.
TEST_F(Famlet, WorkFeaturesThatCarryHarnessDataComeAlongUnlessTheRowExcludesThem) {
  SvxAttribHost& host = *SvxAttribHost::Of(source_.Part());
  const QoxAttributeSet harness{QoxPartDeselUtil::GetHarnessAttributeSetNameStr(), {}};
  const auto wired = QoxSketchUtil::NewWorkPoint(source_.Fragment(), {1, 2, 3});
  const auto plain = QoxSketchUtil::NewWorkPoint(source_.Fragment(), {4, 5, 6});
  host.PutAttribSet(wired, harness);
  host.PutAttribSet(plane_, harness);
  ASSERT_TRUE(source_.Recompute().Succeeded());
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  const auto point = TargetOf(derive, wired);
  ASSERT_TRUE(ZmoIs<QoxPoint3>(point));
  EXPECT_EQ(ZmoCast<QoxPoint3>(point)->GetPoint(), (ZuGePoint3d{1, 2, 3}));
  EXPECT_TRUE(point->IsVisible());
  EXPECT_FALSE(TargetOf(derive, plain));
  EXPECT_FALSE(TargetOf(derive, plane_));
}

// The member takes the family's punch tools, though its row names none.
TEST_F(Famlet, AMemberTakesThePunchToolsOfTheFamily) {
  ObxBODY square;
  ASSERT_TRUE(
      obx::make_polyline({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {1, 0, 0}}, square, {})
          .Succeeded());
  QoxPunchFeature::Add(source_.Part(), square, 7);
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(DeriveMember(L"Long"));
  std::vector<ZmoRef<QoxWire>> wires;
  ASSERT_TRUE(TvxDerivedPunchFolderSrcKey::GetVisiblePunchWires(target_.Part(), wires));
  ASSERT_EQ(wires.size(), 1u);
  const auto wire = ZmoCast<QoxWire3d>(wires.front());
  ASSERT_TRUE(wire && wire->GetModelerBody());
  EXPECT_TRUE(obx::get_entity_box(wire->GetModelerBody()).Center().isEqualTo({1.5, 0.5, 0}));
}

// A row whose cell cannot be applied still derives what could be had, and the derive says that
// the member was not made.
TEST_F(Famlet, AMemberThatCannotBeMadeIsReported) {
  const SvxComponent& component = *SvxComponent::Of(target_.Part());
  table_->SetMember(L"Broken", Row({L"Q + 1", L"Exclude", L"Include", L"Exclude"}));
  ASSERT_TRUE(DeriveMember(L"Broken"));
  EXPECT_TRUE(component.HasFailedMemberLookup());
  EXPECT_TRUE(target_.Part()->IsSick());
  EXPECT_EQ(l_->GetValue(), 10);

  ASSERT_TRUE(table_->SetCell(L"Broken", L"L", L"25"));
  target_.Fragment()->GetNodesOf<QoxDerivedCollector>().front()->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_FALSE(component.HasFailedMemberLookup());
  EXPECT_NEAR(VolumeOf(target_.Part()), 15000, 1e-6);
}

TEST_F(Famlet, BreakingTheLinkLeavesAnOrdinaryPartWithTheMembersGeometry) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_TRUE(derive->GetDerivedCopier()->BreakLink().Succeeded());
  l_->EditValue(2);
  EXPECT_TRUE(source_.Recompute().Succeeded());
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  const auto bodies = target_.Part()->GetSolidBodies();
  ASSERT_FALSE(bodies.empty());
  EXPECT_TRUE(IsStableSolid(target_, bodies.front(), {15000, 6}));
}

// A plate 40×40×10 with a hole of radius 2 whose centre stands at (x, 10). Inside the plate the
// hole takes 40π; with its centre on the edge at x = 40, half of that.
TEST(FamletSketch, AHolePlacedByParametersMovesWithTheRow) {
  TestPart source("Plate.qzk");
  TestPart target("Member.qzk", source.Folder());
  ZmoRef<QoxReal> x, y;
  ASSERT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(L"10", source.Fragment(), kQoxDistance, L"x", x).Succeeded());
  ASSERT_TRUE(
      QoxUnitUtil::CreateRealAndEqn(L"10", source.Fragment(), kQoxDistance, L"y", y).Succeeded());
  const auto plate =
      QoxExtrusion::BodyOf(sketches::ExtrudeBox(source.Part(), {0, 0, 0}, {40, 40, 10}));
  const auto circle = sketches::Circle(source.Part(), {10, 10}, 2);
  Zmo::New<QoxPointPlacement>(circle, QoxSketchUtil::PointAt(circle, {10, 10}), x, y);
  sketches::Extrude(circle, 10, {.operation = QoxOperation::kCut, .target = plate});
  const auto table = source.New<QoxDeselTable>(Row({L"x"}));
  table->SetMember(L"Edge", Row({L"40"}));
  ASSERT_TRUE(source.Recompute().Succeeded());
  const double whole = 16000 - 40 * std::numbers::pi;
  ASSERT_TRUE(HasFigures(plate, whole));

  TvxRootFamletNode root;
  root.SetDeselTable(table);
  root.SetDeselData(table->GetHeadingRow(), table->FindMember(L"Edge")->row);
  ASSERT_TRUE(root.InitializeFrom(source.Part(), target.Fragment()));
  QoxNodeSet nodes;
  ASSERT_TRUE(root.Build(nodes));
  EXPECT_TRUE(target.Recompute().Succeeded());
  const auto bodies = target.Part()->GetSolidBodies();
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(IsStableSolid(target, bodies.front(), {16000 - 20 * std::numbers::pi}));
  EXPECT_TRUE(HasFigures(plate, whole));
}

}  // namespace
