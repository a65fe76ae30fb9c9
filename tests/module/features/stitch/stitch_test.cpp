/*
 * Checks the feature that sews loose sheets into one body, using a box of 2 by 3 by 4 given as six
 * separate polygons. Tests build a fresh part, import the sheets and add the stitch through one
 * helper that lays out its states, then compare area or volume and face count with figures worked
 * out by hand. They also cover the record of edges left open, sewing into a body that is already
 * there, the refusals, and stitches stored with an older list of states.
 */
#include "module/features/stitch/stitch.h"
#include "module/features/extend/extend.h"
#include "module/features/stitch/bad_edges_attrib.h"
#include "platform/kernel/topology.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxKnit;
using Points = std::vector<ZuGePoint3d>;

// The six sides of the box 2 by 3 by 4 at the origin, each a sheet of its own; the lid last.
std::vector<Points> BoxSides(double lid_height = 4) {
  // Only the lid takes lid_height; the four walls end at z = 4. A lid at 4.01 so leaves a gap of
  // 0.01 all round the top, while the areas of the sides stay 6, 6, 8, 8, 12 and 12.
  const double x = 2, y = 3, z = 4;
  return {
      {{0, 0, 0}, {0, y, 0}, {x, y, 0}, {x, 0, 0}},
      {{0, 0, 0}, {x, 0, 0}, {x, 0, z}, {0, 0, z}},
      {{x, 0, 0}, {x, y, 0}, {x, y, z}, {x, 0, z}},
      {{x, y, 0}, {0, y, 0}, {0, y, z}, {x, y, z}},
      {{0, y, 0}, {0, 0, 0}, {0, 0, z}, {0, y, z}},
      {{0, 0, lid_height}, {x, 0, lid_height}, {x, y, lid_height}, {0, y, lid_height}},
  };
}

// Keeps the order of the sides, so with all six the floor is front() and the lid is back(). Each
// call imports new bodies, and none are shared between tests.
QoxBodies Sheets(TestPart& part, const std::vector<Points>& sides) {
  QoxBodies sheets;
  for (const Points& corners : sides)
    sheets.push_back(part.Import(solids::Made(obx::make_polygon, corners)));
  return sheets;
}

// An empty tolerance becomes a null state, which leaves the feature to its default. An empty list
// in rewritten is not the same as none: it still asks for a rewrite, but names no body.
struct Stitch {
  std::optional<double> tolerance;
  bool keep_surface = false;
  // Rewrites these when given; makes a new body otherwise.
  std::optional<QoxBodies> rewritten;
};

// The states go in by position, so their order here has to match the indices that the feature
// reads. When a body is rewritten, result is ignored and its state stays null.
ZmoRef<QoxFeature> Add(TestPart& part, const QoxBodies& sheets, ZmoRef<QoxBody> result,
                       const Stitch& stitch = {}) {
  const bool makes_new = !stitch.rewritten;
  QoxStates states{part.New<QoxBodyStateSet>(sheets),
                   part.Matched(stitch.rewritten.value_or(QoxBodies{})),
                   makes_new ? ZmoRef<QoxState>(result) : nullptr,
                   part.New<QoxBool>(makes_new),
                   stitch.tolerance ? part.New<QoxReal>(*stitch.tolerance) : nullptr,
                   part.New<QoxBool>(stitch.keep_surface)};
  return part.Add(g_guid, states);
}

// A feature without the marker counts as no surface feature, and so does one whose marker is of
// another kind.
bool IsSurfaceFeature(const ZmoRef<QoxFeature>& feature) {
  const auto marker = feature->FindAttribute<QoxSurfaceFeatureAttr>();
  return marker && marker->GetKind() == 2;
}

TEST(Stitch, ClosesTheSidesOfABoxIntoASolid) {
  for (const double lid_height : {4.0, 4.01}) {
    TestPart part;
    const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto feature = Add(part, Sheets(part, BoxSides(lid_height)), result);
    ASSERT_TRUE(part.Result().Succeeded()) << Wyx::ToUtf8(part.Result().Text());
    // A gap closed by the tolerance leaves the volume somewhere between the two lids.
    const double spread = lid_height == 4 ? 1e-9 : 2 * 3 * 0.01 / 24;
    // The two lids would give 24 and 24.06. The spread is that difference as a share of 24,
    // 0.0025; with the lid in place it is as good as nothing.
    EXPECT_TRUE(IsStableSolid(part, result, {24, 6, spread}));
    // Six loose polygons have 24 edges. Sewn in pairs they leave 12, so an edge that stayed double
    // would show here.
    EXPECT_EQ(obx::get_all_edges(result->GetModelerBody()).size(), 12u);
    EXPECT_EQ(result->GetType(), Gyx::BodyType::kSolid);
    EXPECT_FALSE(IsSurfaceFeature(feature));
    EXPECT_EQ(feature->GetInterface()->TypeOfOutputBody(feature),
              QoxFeatExtLib::TypeOfBody::kAsInput);
  }
}

TEST(Stitch, LeavesASheetWhereTheGapsExceedTheToleranceOrItKeepsSurfaces) {
  // The gap is 0.01, ten times the first tolerance. The second case has the default tolerance,
  // which closes this same box in the test above, so there only keep_surface holds it back from
  // becoming a solid.
  for (const Stitch& stitch : {Stitch{.tolerance = 0.001}, Stitch{.keep_surface = true}}) {
    TestPart part;
    const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto feature = Add(part, Sheets(part, BoxSides(4.01)), result, stitch);
    EXPECT_TRUE(IsStableSheet(part, result, {2 * (6 + 8 + 12), 6}));
    EXPECT_EQ(result->GetType(), Gyx::BodyType::kSurface);
    EXPECT_TRUE(IsSurfaceFeature(feature));
    EXPECT_EQ(feature->GetInterface()->TypeOfOutputBody(feature),
              QoxFeatExtLib::TypeOfBody::kSurface);
  }
}

TEST(Stitch, ReportsTheEdgesOfAnOpenBoxWhenAskedTo) {
  TestPart part;
  std::vector<Points> sides = BoxSides();
  // Without the lid the sheet has 52 - 6 = 46 of area and five faces.
  sides.pop_back();
  const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto feature = Add(part, Sheets(part, sides), result);
  EXPECT_TRUE(IsStableSheet(part, result, {46, 5}));

  const auto bad_edges = QoxKnitBadEdgesAttrib::CreateQoxKnitBadEdgesAttrib(feature);
  // The attribute is put on after the feature has computed, so it takes another compute to fill
  // it.
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  ASSERT_EQ(bad_edges->GetBadEdges().size(), 4u);
  std::vector<double> gaps = bad_edges->GetGaps();
  std::ranges::sort(gaps);
  // The rim has two edges of length 2 and two of length 3, and the gaps expected are these
  // lengths. They are sorted first, as the test relies on no order of the edges.
  EXPECT_THAT(gaps, testing::Pointwise(testing::DoubleNear(1e-9), std::vector{2.0, 2.0, 3.0, 3.0}));
  for (const ObxEDGE& edge : bad_edges->GetBadEdges()) EXPECT_NEAR(solids::Middle(edge).z, 4, 1e-9);
}

// The edges of the stitched body are known by name, so a later feature finds them again.
TEST(Stitch, LeavesEdgesThatALaterExtendFindsAfterAReload) {
  TestPart part;
  std::vector<Points> sides = BoxSides();
  sides.pop_back();
  const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
  Add(part, Sheets(part, sides), result);
  // The attribute goes on the feature that made result, found through the body because Add's
  // return was not kept.
  const auto bad_edges = QoxKnitBadEdgesAttrib::CreateQoxKnitBadEdgesAttrib(part.MakerOf(result));
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  part.Add(ExtendUtil::GetExtendGuid(),
           {part.New<QoxEdgeSet>(bad_edges->GetBadEdges()),
            part.New<QoxEdgeExtensionEnum>(QoxEdgeExtension::kNatural),
            part.New<QoxTerminationEnum>(QoxTermination::kDistance), part.New<QoxReal>(1.0),
            part.New<QoxMatchedFace>(), QoxPlane::Unresolved(part.Fragment()),
            part.New<QoxBool>(false), result});
  // Moving the rim out by 1 adds its length, 2 * (2 + 3) = 10, to the area. The count stays at
  // five because the walls grow and no new faces appear.
  EXPECT_TRUE(IsStableSheet(part, result, {46 + 10, 5}));
}

TEST(Stitch, RewritesABodyOfThePart) {
  TestPart part;
  QoxBodies sheets = Sheets(part, BoxSides());
  const auto floor = sheets.front();
  // The floor is the body to rewrite, so it must leave the list of sheets that are sewn to it.
  sheets.erase(sheets.begin());
  Add(part, sheets, nullptr, {.rewritten = QoxBodies{floor}});
  EXPECT_TRUE(IsStableSolid(part, floor, {24, 6}));
  EXPECT_EQ(floor->GetType(), Gyx::BodyType::kSolid);
  EXPECT_TRUE(HasSheetFigures(sheets.back(), 6));  // the sheets stay
}

TEST(Stitch, SaysWhyItCannot) {
  TestPart part;
  const QoxBodies sheets = Sheets(part, BoxSides());
  const auto box = part.Box({5, 0, 0}, {6, 1, 1});
  const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
  // The box is a solid, so it cannot serve as one of the sheets.
  EXPECT_TRUE(FailsWith(Add(part, {sheets[0], box}, result), 0xE0040439));
  // A rewrite needs exactly one body: none and two are refused, each with a code of its own.
  EXPECT_TRUE(FailsWith(Add(part, sheets, nullptr, {.rewritten = QoxBodies{}}), 0xE00403E1));
  EXPECT_TRUE(FailsWith(Add(part, sheets, nullptr, {.rewritten = QoxBodies{sheets[0], sheets[1]}}),
                        0xE0040437));
  // None of the refused stitches put anything into the new body, and the solid box keeps its
  // volume of 1.
  EXPECT_TRUE(result->IsNull());
  EXPECT_TRUE(HasFigures(box, 1));

  // A solid kept for reference is not sewn into, unless it is the part's own solid.
  const auto kept = part.Box({8, 0, 0}, {9, 1, 1});
  // The part's own solid is the exception, so the test first makes sure that it has some other
  // body.
  ASSERT_NE(kept, part.Part()->GetStoredSolidBody());
  kept->SetUse(Gyx::BodyUse::kReference);
  const auto into_kept = Add(part, sheets, nullptr, {.rewritten = QoxBodies{kept}});
  EXPECT_TRUE(FailsWith(into_kept, 0xE0040439));
  EXPECT_TRUE(into_kept->IsComatose());
  EXPECT_TRUE(HasFigures(kept, 1));
  part.SaveAndReload();
  EXPECT_EQ(kept->GetUse(), Gyx::BodyUse::kReference);
}

TEST(Stitch, UpgradesOldStitchesAndMovesTheOldestToTheNewLayout) {
  struct Case {
    uint32_t revision;
    bool into_stored_solid;
    uint32_t tagging_version;
  };
  for (const auto& [revision, into_stored_solid, tagging_version] :
       {Case{60, true, 0}, Case{70, false, 0}, Case{80, false, 1}, Case{105, false, 2}}) {
    TestPart part;
    QoxBodies sheets = Sheets(part, BoxSides());
    // The layout before many bodies: the body itself, and neither tolerance nor keep surface.
    const auto body = into_stored_solid ? part.Part()->GetStoredSolidBody()
                                        : part.New<QoxBody>(Gyx::BodyType::kSurface);
    // Only two states are stored, which is all the old layout had. The revision is set afterwards,
    // and the reload then upgrades the feature.
    const auto feature = part.Add(g_guid, {part.New<QoxBodyStateSet>(sheets), body});
    feature->SetRevision(revision);
    part.SaveAndReload();

    EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(feature, kTaggingKey, 99),
              tagging_version);
    // Younger ones have no tolerance, and use the default.
    const auto tolerance = feature->GetState<QoxReal>(kTolerance);
    EXPECT_EQ(tolerance == nullptr, revision >= 103);
    if (tolerance) {
      EXPECT_NEAR(tolerance->GetValue(), kDefaultTolerance, 1e-12);
    }
    ASSERT_TRUE(feature->GetState<QoxBool>(kKeepSurface));
    // An old stitch had no such choice stored. One into the part's own solid may close into a
    // solid; one with a body of its own keeps its surface.
    EXPECT_EQ(feature->GetState<QoxBool>(kKeepSurface)->GetValue(), !into_stored_solid);
    if (revision <= kLastRevisionWithOneBody) {
      ASSERT_TRUE(feature->GetState<QoxBool>(kMakesNewBody));
      const bool makes_new = feature->GetState<QoxBool>(kMakesNewBody)->GetValue();
      EXPECT_EQ(makes_new, !into_stored_solid);
      // The single body of the old layout goes to one of two places: a new body stays a plain one,
      // while the stored solid becomes the matched body to rewrite.
      EXPECT_EQ(feature->GetState<QoxBody>(kNewBody), into_stored_solid ? nullptr : body);
      EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody) != nullptr, into_stored_solid);
      ASSERT_TRUE(part.RecomputeAll().Succeeded()) << Wyx::ToUtf8(part.Result().Text());
      // The area is 52 whether the box became a solid or stayed a sheet, so one figure serves both
      // kinds.
      EXPECT_NEAR(solids::Area(body->GetModelerBody()), 52, 1e-9);
    } else {
      EXPECT_EQ(feature->GetState<QoxMatchedBody>(kBody)->GetBodies(), QoxBodies{body});
    }
  }
}

TEST(Stitch, AnswersAsAStitch) {
  const QoxFeatureInterfaceKnit knit;
  EXPECT_EQ(knit.GetFeatureTypeNumber(), 523u);
  EXPECT_EQ(knit.GetObjectTypeCode(), 0x5010A00u);
  EXPECT_EQ(knit.GetDisplayName(), L"Stitch");
  EXPECT_NE(ZmoSegmentMigrator::Get(L"QoxKnitInputMigrator"), nullptr);
}

}  // namespace
