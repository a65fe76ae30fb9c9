/*
 * Cuts a flat sheet with planes, sketch lines, faces and other surfaces, then checks which part
 * survives, how the cut edge is named and what is refused. Plate::Trim() puts one tool into the
 * slot for its kind, and a witness point picks the region to keep. Most cuts run along x=4, so the
 * area left tells the two sides apart: 4 * 6 = 24 on the left, 6 * 6 = 36 on the right.
 * IsStableSheet() repeats the area check across recomputes and a reload.
 */
#include "module/features/trim/trim.h"

#include <set>

#include "module/features/trim/trim_states.h"
#include "module/features/trim/trim_util.h"
#include "platform/kernel/construct.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/stitch.h"
#include "platform/kernel/trim.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/references/matched_entity.h"
#include "platform/naming/name_making.h"
#include "platform/naming/name_util.h"
#include "platform/naming/split_name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxTrim;
using Kind = QoxTrimToolKind;
using Region = QoxFaceRegionSelectionData::Region;

// A 10 by 6 sheet at z=0, with an area of 60 before any trim. `part` must stay declared before
// `sheet`, whose initialiser imports into it.
struct Plate {
  TestPart part;
  ZmoRef<QoxBody> sheet = part.Import(solids::Made(
      obx::make_polygon, std::vector<ZuGePoint3d>{{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0}}));

  // `index` is the slot of the tool and has to fit `kind`. The default witness (1, 1, 0) lies left
  // of a cut at x=4, so that side is kept.
  ZmoRef<QoxFeature> Trim(Kind kind, size_t index, const ZmoRef<QoxState>& tool,
                          std::vector<Region> keep = {{{1, 1, 0}}}) {
    // Seven states by position: the kind, four tool slots, the sheet and the regions. The slots
    // start empty and one is then filled; a null `tool` leaves all four empty, which the refusal
    // cases use.
    QoxStates states{part.New<QoxTrimToolEnum>(kind),
                     nullptr,
                     nullptr,
                     nullptr,
                     nullptr,
                     sheet,
                     part.New<QoxFaceRegionSelectionData>(std::move(keep))};
    states[index] = tool;
    return part.Add(g_guid, states);
  }
  // The normal points along X, so the plane crosses the sheet parallel to Y and leaves an area of
  // 6 * x on its left.
  ZmoRef<QoxState> WallAt(double x) {
    return QoxSketchUtil::NewWorkPlane(part.Fragment(), {{x, 0, 0}, ZuGeVector3d::kXAxis});
  }
};

testing::AssertionResult HasArea(const ZmoRef<QoxBody>& body, double area) {
  const ObxBODY sheet = body->GetModelerBody();
  // An invalid body fails even when its area happens to fit.
  if (obx::is_valid_body(sheet) && std::abs(obx::get_area(sheet) - area) < 1e-4)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "area " << obx::get_area(sheet);
}

// Checks the area four times: as it stands, after a recompute, after a reload, and after a
// recompute of the reloaded part. The stage in the message tells which of these went wrong.
testing::AssertionResult IsStableSheet(TestPart& part, const ZmoRef<QoxBody>& body, double area) {
  for (int stage = 0; stage < 4; ++stage) {
    if (stage == 2) part.SaveAndReload();
    if (stage % 2 == 1) (void)part.RecomputeAll();
    if (auto claim = HasArea(body, area); !claim) return claim << " at stage " << stage;
  }
  return testing::AssertionSuccess();
}

TEST(Trim, KeepsTheChosenRegionOfAPlaneOrAProlongedSketchLine) {
  {
    Plate plate;
    const auto trim = plate.Trim(Kind::kWorkPlane, kPlane, plate.WallAt(4));
    EXPECT_TRUE(trim->IsHealthy()) << Wyx::ToUtf8(plate.part.Result().Text());
    EXPECT_TRUE(IsStableSheet(plate.part, plate.sheet, 24));
  }
  {
    Plate plate;
    const auto sketch = sketches::SketchAt(plate.part.Part());
    // The line covers only y=2 to y=3 of a sheet that reaches from 0 to 6. An area of 24 therefore
    // comes out only if the line is prolonged past both borders.
    QoxSketchUtil::AddLines(sketch, {{4, 2}, {4, 3}});
    const auto trim = plate.Trim(Kind::kSketch, kProfile, sketches::PathOf(sketch));
    EXPECT_TRUE(trim->IsHealthy()) << Wyx::ToUtf8(plate.part.Result().Text());
    EXPECT_TRUE(IsStableSheet(plate.part, plate.sheet, 24));
    EXPECT_TRUE(trim->FindAttribute<QoxFaceNormalDirectionAttribute>());
  }
}

TEST(Trim, PreviewsTheToolOfASketchLineAndTheBoxItReaches) {
  Plate plate;
  const auto sketch = sketches::SketchAt(plate.part.Part());
  QoxSketchUtil::AddLines(sketch, {{4, 2}, {4, 3}});
  const auto wire = sketches::PathOf(sketch)->GetMembers().At<QoxWire2d>(0);
  const BBox blank = obx::get_entity_box(plate.sheet->GetModelerBody());
  BBox view;
  ObxBODY tool;
  ASSERT_TRUE(
      TrimUtil::GetTrimToolBodyFromWireSetForPreview({}, wire, {4, 2, 0}, blank, view, tool));
  // The caller owns the tool body it gets back, so it is held here to be released at the end of
  // the test.
  ScopedBody owned(tool);
  // The line runs from y=2 to y=3, so the box has to reach at least from 1.75 to 3.25, and more
  // than 0.25 to either side of the sheet in z.
  EXPECT_LT(view.min.y, 2 - 0.25 + 1e-9);
  EXPECT_GT(view.max.y, 3 + 0.25 - 1e-9);
  EXPECT_LT(view.min.z, -0.25);
  EXPECT_GT(view.max.z, 0.25);
  // Trims a copy to prove that the preview tool really cuts, while the sheet in the part stays
  // whole.
  const ObxBODY copy = solids::Copy(plate.sheet->GetModelerBody());
  ASSERT_TRUE(solids::Ok(obx::trim_sheet(copy, {*owned}, {{{1, 1, 0}}})));
  EXPECT_NEAR(obx::get_area(copy), 24, 1e-9);
  BBox untouched;
  // Without a wire there is no tool to build, and the call must say so by returning false.
  EXPECT_FALSE(
      TrimUtil::GetTrimToolBodyFromWireSetForPreview({}, nullptr, {}, blank, untouched, tool));
}

TEST(Trim, CutsWithTheFaceOfABodyOrAnotherSurface) {
  {
    Plate plate;
    const auto block = plate.part.Box({4, -1, -1}, {5, 7, 1});
    const auto face =
        plate.part.New<QoxMatchedFace>(solids::FaceAt(block->GetModelerBody(), {4, 3, 0}));
    // Only the chosen face at x=4 may cut. If the opposite face at x=5 cut as well, the region
    // around (9, 1, 0) would have an area of 5 * 6 = 30, not 36.
    plate.Trim(Kind::kFace, kFace, face, {{{9, 1, 0}}});
    EXPECT_TRUE(IsStableSheet(plate.part, plate.sheet, 36));
    // The block lends its face and must come out unchanged: 1 * 8 * 2 = 16 in volume, with six
    // faces that carry no leftover attribute from the trim.
    EXPECT_TRUE(HasFigures(block, {16, 6}));
    for (const ObxFACE& each : obx::get_all_faces(block->GetModelerBody()))
      EXPECT_FALSE(FqxSplitNameUtil::HasOriginalEntityAttrib(each));
  }
  {
    Plate plate;
    const auto wall = plate.part.Import(
        solids::Made(obx::make_polygon,
                     std::vector<ZuGePoint3d>{{4, -1, -1}, {4, 7, -1}, {4, 7, 1}, {4, -1, 1}}));
    plate.Trim(Kind::kSurfaces, kSurfaces, plate.part.New<QoxBodyStateSet>(QoxBodies{wall}));
    EXPECT_TRUE(IsStableSheet(plate.part, plate.sheet, 24));
    EXPECT_TRUE(HasArea(wall, 16));
  }
}

// The identifiers in the names that the cut edge at x=4 was made from.
std::set<FqxFeatureIdentifier> SourcesOfCut(const ZmoRef<QoxBody>& sheet) {
  const FqxName cut = FqxNameUtil::GetName(solids::EdgeAt(sheet->GetModelerBody(), {4, 3, 0}));
  std::set<FqxFeatureIdentifier> found;
  // An edge without a name gives an empty set, which differs from the expected set of one blank
  // identifier, so a lost name fails the test too.
  if (cut)
    for (const FqxName& source : cut->sources)
      if (source) found.insert(source.Base()->identifier);
  return found;
}

TEST(Trim, NamesItsToolsWhereTheTrimStandsNotAsItsOwnWork) {
  for (const Kind kind : {Kind::kWorkPlane, Kind::kSurfaces}) {
    Plate plate;
    const auto wall = plate.part.Import(
        solids::Made(obx::make_polygon,
                     std::vector<ZuGePoint3d>{{4, -1, -1}, {4, 7, -1}, {4, 7, 1}, {4, -1, 1}}));
    const auto trim =
        kind == Kind::kWorkPlane
            ? plate.Trim(kind, kPlane, plate.WallAt(4))
            : plate.Trim(kind, kSurfaces, plate.part.New<QoxBodyStateSet>(QoxBodies{wall}));
    ASSERT_TRUE(trim->IsHealthy()) << Wyx::ToUtf8(plate.part.Result().Text());
    // The cut edge comes from the tool alone. A trim of its own stands at the top of the history,
    // so its tools are named under no feature.
    const std::set<FqxFeatureIdentifier> expected{FqxFeatureIdentifier()};
    EXPECT_EQ(SourcesOfCut(plate.sheet), expected) << static_cast<int>(kind);
    // Names are made again by the recompute, so they must come out the same from reloaded data.
    plate.part.SaveAndReload();
    ASSERT_TRUE(plate.part.RecomputeAll().Succeeded());
    EXPECT_EQ(SourcesOfCut(plate.sheet), expected) << static_cast<int>(kind);
  }
}

TEST(Trim, HoldsARegionToTheFaceOfItsName) {
  // Two squares side by side; the cut runs through the left one.
  const auto square = [](double x) {
    return solids::Made(obx::make_polygon, std::vector<ZuGePoint3d>{
                                               {x, 0, 0}, {x + 5, 0, 0}, {x + 5, 6, 0}, {x, 6, 0}});
  };
  // The cut at x=4 leaves 24 on the left and, on the right, a strip of 1 * 6 joined to the right
  // square of 5 * 6, together 36. Both witnesses lie in that joined region, but (4.5, 1, 0) is on
  // the strip of the left square, not on the face named `right`, so it selects nothing. An area of
  // 0 stands for that failure.
  for (const auto& [witness, area] : {std::pair{ZuGePoint3d{6, 1, 0}, 36.0}, {{4.5, 1, 0}, 0.0}}) {
    const ObxBODY two = square(0);
    ASSERT_TRUE(solids::Ok(obx::stitch(two, square(5))));
    Plate plate;
    // Replaces the default sheet, because Trim() takes its target from this field.
    plate.sheet = plate.part.Import(two);
    const FqxName right =
        FqxNameMakingManager().MakeName(solids::FaceAt(plate.sheet->GetModelerBody(), {7.5, 3, 0}));
    const auto trim = plate.Trim(Kind::kWorkPlane, kPlane, plate.WallAt(4), {{witness, right}});
    if (area == 0) {
      EXPECT_TRUE(FailsWith(trim, obx::kTrimKeepsNothing));
    } else {
      EXPECT_TRUE(IsStableSheet(plate.part, plate.sheet, area));
    }
  }
}

TEST(Trim, RefusesASolidTwoToolsOrNoRegionAndLeavesTheSurface) {
  Plate plate;
  const auto block = plate.part.Box({20, 0, 0}, {22, 2, 2});
  const auto wall = [&](double x) {
    return plate.part.Import(
        solids::Made(obx::make_polygon,
                     std::vector<ZuGePoint3d>{{x, -1, -1}, {x, 7, -1}, {x, 7, 1}, {x, -1, 1}}));
  };
  // `trim` is a function so that each feature is added only when the loop reaches it, under its
  // own trace. All cases share one plate, which works because a refused trim leaves the sheet and
  // the block as they were.
  struct Case {
    const char* what;
    std::function<ZmoRef<QoxFeature>()> trim;
    uint32_t code;
  };
  const Case cases[] = {
      {"a solid to trim",
       [&] {
         // Built by hand because Trim() always targets the sheet. The plane at x=21 passes through
         // the middle of the block, so only the solid target stands in the way.
         QoxStates states{plate.part.New<QoxTrimToolEnum>(Kind::kWorkPlane),
                          nullptr,
                          nullptr,
                          plate.WallAt(21),
                          nullptr,
                          block,
                          plate.part.New<QoxFaceRegionSelectionData>()};
         return plate.part.Add(g_guid, states);
       },
       0xE0390197},
      {"two surfaces",
       [&] {
         // Either wall alone would cross the sheet; it is the pair that is refused, with the same
         // code as when no tool is given.
         return plate.Trim(Kind::kSurfaces, kSurfaces,
                           plate.part.New<QoxBodyStateSet>(QoxBodies{wall(4), wall(7)}));
       },
       Wyx::kInputMissing.code},
      {"a solid as tool",
       [&] {
         return plate.Trim(Kind::kSurfaces, kSurfaces,
                           plate.part.New<QoxBodyStateSet>(QoxBodies{block}));
       },
       0xE0390195},
      {"no tool", [&] { return plate.Trim(Kind::kNone, kPlane, nullptr); },
       Wyx::kInputMissing.code},
      {"no plane", [&] { return plate.Trim(Kind::kWorkPlane, kPlane, nullptr); }, 0xE0390193},
      {"no region",
       [&] {
         // The plane is good, but the witness lies 5 above the sheet and so touches no region.
         return plate.Trim(Kind::kWorkPlane, kPlane, plate.WallAt(4), {{{1, 1, 5}}});
       },
       obx::kTrimKeepsNothing},
  };
  for (const auto& [what, trim, code] : cases) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(FailsWith(trim(), code));
    // Checked after each case, so a refusal that still changed something is reported under the
    // case that did it: 10 * 6 = 60 for the sheet, 2 * 2 * 2 = 8 for the block.
    EXPECT_TRUE(HasArea(plate.sheet, 60));
    EXPECT_TRUE(HasFigures(block, {8, 6}));
  }
}

}  // namespace
