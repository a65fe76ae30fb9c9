#include "module/derive/family/famlet.h"

#include "module/derive/flat_pattern/flat_pattern_key_builder.h"
#include "platform/derive/collector.h"
#include "platform/derive/entities/entity_iterator.h"
#include "platform/kernel/measure.h"
#include "platform/model/documents/brep_features.h"
#include "platform/model/flat_pattern/flat_pattern.h"
#include "platform/model/flat_pattern/lay_flat.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/units/unit_util.h"
#include "platform/services/document_services.h"
#include "platform/services/flat_pattern_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

QoxDeselRow Row(std::initializer_list<const wchar_t*> cells) {
  QoxDeselRow row;
  for (const wchar_t* cell : cells) row.emplace_back(cell);
  return row;
}

ZmoRef<QoxFlatPattern> FlatPatternOf(const TestPart& part) {
  return SvxPart::Of(part.Part())->GetFlatPattern();
}

testing::AssertionResult HasBox(const ObxBODY& body, const BBox& expected) {
  const BBox box = obx::get_entity_box(body);
  if (box.min.distanceTo(expected.min) < 1e-9 && box.max.distanceTo(expected.max) < 1e-9)
    return testing::AssertionSuccess();
  return testing::AssertionFailure()
         << "the box runs from (" << box.min.x << ", " << box.min.y << ", " << box.min.z << ") to ("
         << box.max.x << ", " << box.max.y << ", " << box.max.z << ")";
}

// A plate L × 20 × 2 with L = 10, swept along x from a rectangle on the plane x = 0, lies flat on
// its bottom face as it stands. Its flat pattern has a bend line along y at x = 5 and a plane "Top"
// on its top, z = 2, which the rows show. A boss on the plate, suppressed in the part itself, is
// what the member "Bossed" includes. Long has L = 25.
class FamletFlatPattern : public testing::Test {
 protected:
  FamletFlatPattern() {
    EXPECT_TRUE(QoxUnitUtil::CreateRealAndEqn(L"10", source_.Fragment(), kQoxDistance, L"L", l_)
                    .Succeeded());
    const ZuGePlane end({0, 0, 0}, ZuGeVector3d::kYAxis, ZuGeVector3d::kZAxis);
    const auto sweep =
        sketches::Extrude(sketches::Rectangle(source_.Part(), {0, 0}, {20, 2}, end), 10);
    EXPECT_TRUE(sweep->GetState<QoxReal>(QoxExtrusion::kDistance)->SetExpression(L"L").IsOk());
    plate_ = QoxExtrusion::BodyOf(sweep);
    const auto boss = sketches::ExtrudeBox(source_.Part(), {0, 0, 2}, {5, 20, 6},
                                           {.operation = QoxOperation::kJoin, .target = plate_});
    boss->SetBrowserLabel(L"Boss");
    boss->SetDirectlySuppressed();
    const auto table = source_.New<QoxDeselTable>(Row({L"L", L"Boss", L"Top"}));
    table->SetMember(L"Long", Row({L"25", L"Suppress", L"Include"}));
    table->SetMember(L"Bossed", Row({L"25", L"Include", L"Include"}));
    table_ = table;
    EXPECT_TRUE(source_.Recompute().Succeeded());

    ZmoRef<QoxFlatPattern> flat_pattern;
    EXPECT_TRUE(SvxFlatPatternUtil::Get()
                    ->CreateFlatPattern(source_.Part(),
                                        solids::FaceAt(plate_->GetModelerBody(), {5, 10, 0}), {},
                                        flat_pattern)
                    .Succeeded());
    bend_line_ =
        QoxSketchUtil::NewWorkAxis(flat_pattern->GetFragment(), {5, 0, 0}, ZuGeVector3d::kYAxis);
    top_ =
        QoxSketchUtil::NewWorkPlane(flat_pattern->GetFragment(), {{0, 0, 2}, ZuGeVector3d::kZAxis});
    top_->SetBrowserLabel(L"Top");
  }

  ZmoRef<QoxDerivedCollector> DeriveMember(const std::wstring& name, const wchar_t* scale = L"1") {
    TvxRootFamletNode root;
    EXPECT_TRUE(root.SetDeselMember(table_, name));
    root.SetScaleExpression(scale);
    if (!root.InitializeFrom(source_.Part(), target_.Fragment())) return {};
    QoxNodeSet nodes;
    const auto collector = root.Build(nodes);
    (void)target_.Recompute();
    return collector;
  }
  template <typename Geometry>
  ZmoRef<Geometry> DerivedInFlatPattern() const {
    const auto flat_pattern = FlatPatternOf(target_);
    const auto found = flat_pattern ? flat_pattern->GetFragment()->GetNodesOf<Geometry>()
                                    : std::vector<ZmoRef<Geometry>>();
    return found.size() == 1 ? found.front() : nullptr;
  }
  // The member's flat pattern: its solid, and its bend line and plane where they were, all scaled
  // with the derive.
  testing::AssertionResult HasMemberFlatPattern(double length, double scale = 1) {
    const auto flat_pattern = FlatPatternOf(target_);
    if (!flat_pattern) return testing::AssertionFailure() << "the member has no flat pattern";
    if (auto box = HasBox(flat_pattern->GetFlatBody(),
                          {{0, 0, 0}, {length * scale, 20 * scale, 2 * scale}});
        !box)
      return box;
    const auto bend_line = DerivedInFlatPattern<QoxLine3>();
    const auto top = DerivedInFlatPattern<QoxPlane>();
    if (!bend_line || !top) return testing::AssertionFailure() << "a work feature is missing";
    if (bend_line->GetRootPosition().distanceTo({5 * scale, 0, 0}) > 1e-9 ||
        !bend_line->GetDirection().isParallelTo(ZuGeVector3d::kYAxis))
      return testing::AssertionFailure() << "the bend line moved";
    if (std::abs(top->GetPlane().pointOnPlane().z - 2 * scale) > 1e-9 ||
        !top->GetPlane().normal().isEqualTo(ZuGeVector3d::kZAxis))
      return testing::AssertionFailure() << "the plane moved";
    const double volume = 40 * length * scale * scale * scale;
    return IsStableSolid(target_, ZmoRef(flat_pattern->GetStoredSolidBody()), {volume, 6});
  }

  TestPart source_{"Family.qzk"};
  TestPart target_{"Member.qzk", source_.Folder()};
  ZmoRef<QoxReal> l_;
  ZmoRef<QoxBody> plate_;
  ZmoRef<QoxDeselTable> table_;
  ZmoRef<QoxLine3> bend_line_;
  ZmoRef<QoxPlane> top_;
};

TEST_F(FamletFlatPattern, TheMemberHasTheFlatPatternOfItsOwnPlate) {
  ASSERT_TRUE(HasBox(FlatPatternOf(source_)->GetFlatBody(), {{0, 0, 0}, {10, 20, 2}}));
  // The flat pattern numbers its nodes apart from the part: the plane's id is a node of the part
  // too, and the member takes the plane.
  ASSERT_TRUE(source_.Fragment()->GetNode(top_->GetNodeId()));
  ASSERT_FALSE(ZmoIs<QoxPlane>(source_.Fragment()->GetNode(top_->GetNodeId())));

  ASSERT_TRUE(DeriveMember(L"Long"));
  EXPECT_TRUE(target_.Result().Succeeded());
  // The open document was told when the work features of the flat pattern were done.
  SvxFlatPatternUtil& service = *SvxFlatPatternUtil::Get();
  ZmoDatabase* document = Zmo::DatabaseOf(target_.Part());
  EXPECT_EQ(service.GetDocumentGuid(document), service.GetFinalComputeGuid(document));
  EXPECT_NE(service.GetComputeGuid(document), service.GetFinalComputeGuid(document));

  EXPECT_TRUE(HasMemberFlatPattern(25));
  EXPECT_EQ(FlatPatternOf(target_)->GetName(), L"Long");
  EXPECT_EQ(DerivedInFlatPattern<QoxLine3>()->GetNodeId(), 0x80000000u - bend_line_->GetNodeId());
  // A row names the work features of the flat pattern by their labels there, as the part's.
  EXPECT_TRUE(DerivedInFlatPattern<QoxPlane>()->IsVisible());
  EXPECT_FALSE(DerivedInFlatPattern<QoxLine3>()->IsVisible());
  // The source is back as it was, and its flat pattern with it.
  EXPECT_TRUE(HasBox(FlatPatternOf(source_)->GetFlatBody(), {{0, 0, 0}, {10, 20, 2}}));
  EXPECT_DOUBLE_EQ(l_->GetValue(), 10);
}

// The member's part takes the family's brep entries with its flat pattern, in place of its own,
// and keeps them through a reload; the cache that brought them is gone after the update.
TEST_F(FamletFlatPattern, TheMembersPartTakesTheFamilysBrepEntriesWithItsFlatPattern) {
  const auto BrepOf = [](const TestPart& part) {
    return ObxBrepComponent(ZmoRef<QoxComponent>(part.Part()));
  };
  BrepOf(source_).AddHoles(41)->SetData(2, {3.0});
  BrepOf(target_).AddHoles(99)->SetData(1, {8.0});
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  const auto ExpectFamilysEntries = [&] {
    const ObxBrepComponent brep = BrepOf(target_);
    ASSERT_EQ(brep.GetEntries().size(), 1u);
    const auto holes = ZmoCast<ObxBrepHoleLite>(brep.Find(41));
    ObxHoleData hole;
    ASSERT_TRUE(holes && holes->GetData(2, hole));
    EXPECT_EQ(hole.diameter, 3.0);
  };
  ExpectFamilysEntries();
  std::vector<ZmoRef<QoxFlatPatternKeyBuilder>> keys;
  for (QoxBaseDerivedEntIterator it(derive->GetDerivedCopier()->GetRootEnt()); !it.IsDone(); ++it)
    if (auto key = ZmoCast<QoxFlatPatternKeyBuilder>(it.GetKey())) keys.push_back(key);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_FALSE(keys.front()->GetBrepCache());

  target_.SaveAndReload();
  ExpectFamilysEntries();
  EXPECT_TRUE(HasMemberFlatPattern(25));
}

// Twice as large, the member's flat pattern and its work features keep together.
TEST_F(FamletFlatPattern, AScaledMemberHasItsFlatPatternScaled) {
  ASSERT_TRUE(DeriveMember(L"Long", L"2"));
  EXPECT_TRUE(target_.Result().Succeeded());
  EXPECT_TRUE(HasMemberFlatPattern(25, 2));
}

TEST_F(FamletFlatPattern, AChangedRowChangesTheMembersFlatPatternAlsoAfterAReload) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_TRUE(table_->SetCell(L"Long", L"L", L"30"));
  derive->SetOutOfDate();
  EXPECT_TRUE(target_.Recompute().Succeeded());
  EXPECT_TRUE(HasMemberFlatPattern(30));

  source_.Save();
  target_.Save();
  target_.Close();
  source_.Close();
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  EXPECT_TRUE(HasMemberFlatPattern(30));
}

// Once the row includes the boss, the member gives no flat solid, and its derived plate is no
// plate: the member's part keeps the flat pattern that it had, and the derive says why.
TEST_F(FamletFlatPattern, AMemberWhosePlateStopsBeingOneKeepsItsLastFlatPattern) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_TRUE(table_->SetCell(L"Long", L"Boss", L"Include"));
  derive->SetOutOfDate();
  EXPECT_FALSE(target_.Recompute().Succeeded());
  EXPECT_NE(target_.Result().Text().find(L"flat plate"), std::wstring::npos)
      << Wyx::ToUtf8(target_.Result().Text());
  const auto flat_pattern = FlatPatternOf(target_);
  ASSERT_TRUE(flat_pattern);
  EXPECT_TRUE(flat_pattern->IsComatose());
  EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), {{0, 0, 0}, {25, 20, 2}}));
}

TEST_F(FamletFlatPattern, BreakingTheLinkLeavesThePartWithTheMembersFlatPattern) {
  const auto derive = DeriveMember(L"Long");
  ASSERT_TRUE(derive);
  ASSERT_TRUE(derive->GetDerivedCopier()->BreakLink().Succeeded());
  l_->EditValue(40);
  EXPECT_TRUE(source_.Recompute().Succeeded());
  EXPECT_TRUE(target_.RecomputeAll().Succeeded());
  EXPECT_TRUE(HasMemberFlatPattern(25));
}

TEST_F(FamletFlatPattern, APartWithAFlatPatternOfItsOwnKeepsIt) {
  const auto own = target_.Box({0, 0, 0}, {7, 7, 1});
  ZmoRef<QoxFlatPattern> flat_pattern;
  ASSERT_TRUE(SvxFlatPatternUtil::Get()
                  ->CreateFlatPattern(target_.Part(),
                                      solids::FaceAt(own->GetModelerBody(), {3.5, 3.5, 0}), {},
                                      flat_pattern)
                  .Succeeded());
  ASSERT_TRUE(DeriveMember(L"Long"));
  EXPECT_EQ(FlatPatternOf(target_), flat_pattern);
  EXPECT_TRUE(HasBox(flat_pattern->GetFlatBody(), {{0, 0, 0}, {7, 7, 1}}));
  EXPECT_NE(target_.Result().Text().find(L"flat pattern of its own"), std::wstring::npos)
      << Wyx::ToUtf8(target_.Result().Text());
}

// The boss makes the member's plate no plate: its flat pattern cannot be made, the derive says so
// and no flat pattern is left half made.
TEST_F(FamletFlatPattern, AMemberThatIsNoPlateGetsNoFlatPatternAndTheDeriveSaysWhy) {
  const auto derive = DeriveMember(L"Bossed");
  ASSERT_TRUE(derive);
  EXPECT_FALSE(FlatPatternOf(target_));
  // Nor are its work features built in the part in its place.
  EXPECT_TRUE(target_.Fragment()->GetNodesOf<QoxLine3>().empty());
  EXPECT_TRUE(target_.Fragment()->GetNodesOf<QoxPlane>().empty());
  EXPECT_FALSE(target_.Result().Succeeded());
  EXPECT_FALSE(derive->IsHealthy());
  EXPECT_NE(target_.Result().Text().find(L"flat plate"), std::wstring::npos)
      << Wyx::ToUtf8(target_.Result().Text());
  EXPECT_TRUE(HasBox(FlatPatternOf(source_)->GetFlatBody(), {{0, 0, 0}, {10, 20, 2}}));
}

}  // namespace
