#include "module/derive/family/famlet.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/tree/body_feature_types.h"

#include "module/resources/message_ids.h"

#include "platform/derive/collector.h"
#include "platform/model/families/family_util.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/interfaces/comp_interface.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/point_placement.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/comp_interface_service.h"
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
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  EXPECT_TRUE(target_.Result().Succeeded());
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
  const auto box = source_.Part()->GetSolidBodies().front();
  for (const wchar_t* name : {L"Pin", L"Slot", L"Hole"}) {
    QoxInterfaceData data;
    data.kind = QoxInterfaceKind::kInsert;
    data.name = name;
    data.geometry = QoxGeomUtil::MakePlane(source_.Fragment(),
                                           solids::FaceAt(box->GetModelerBody(), {0, 10, 15}));
    data.reference_point = {0, 10, 15};
    ASSERT_TRUE(SvxManageCompInterface::Of(source_.Part())->CreateInterface(data));
  }
  table_ = source_.New<QoxDeselTable>(Row({L"L", L"Pin", L"Slot:Suppress", L"Hole"}));
  table_->SetMember(L"Some", Row({L"25", L"Exclude", L"Exclude", L"Suppress"}));
  ASSERT_TRUE(source_.Recompute().Succeeded());
  ASSERT_TRUE(DeriveMember(L"Some"));

  const SvxQueryCompInterface& query = *SvxQueryCompInterface::Of(target_.Part());
  QoxInterfaceIds ids;
  query.GetAllInterfaceIds(ids, true);
  std::set<std::wstring> names;
  for (const auto& id : ids) names.insert(query.GetInterfaceNode(id)->GetInterfaceDef()->GetName());
  EXPECT_EQ(names, (std::set<std::wstring>{L"Hole", L"Slot"}));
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
