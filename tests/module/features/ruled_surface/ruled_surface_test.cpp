/*
 * Tests the ruled surface feature through a helper that turns a small record of inputs into the
 * feature's list of states and adds the feature to a test part. A test makes an empty surface
 * body, hands it to the helper as the result and then measures the sheet that appears in it. The
 * expected areas are worked out by hand from a circle of radius 2 or from the top rim of a 4 by 3
 * by 2 block. Further tests cover the validity kept with the sheet, the refusals and the upgrade
 * of a stored older revision.
 */
#include "module/features/ruled_surface/ruled_surface.h"

#include <cmath>
#include <numbers>

#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using std::numbers::pi;
using State = QoxRuledSurface::State;

// The defaults hold neither edges nor a wire, which the feature refuses, so a test that wants a
// sheet has to give one of the two. Designated initializers have to follow the order of these
// fields.
struct Ruling {
  QoxRuledSurfaceType type = QoxRuledSurfaceType::kNormal;
  double distance = 1;
  double angle = 0;
  bool reverse = false;
  ZuGeVector3d direction{0, 0, 1};
  std::vector<ObxEDGE> edges;
  std::vector<ObxFACE> faces;
  ZmoRef<QoxWire> wire;
  std::optional<uint32_t> revision;
};

// The states are told apart by their position in the list, so a new input must keep the others
// where they are. Whether a wire is given decides between extruding it and ruling from edges; the
// edges are not looked at for that choice.
ZmoRef<QoxFeature> Rule(TestPart& part, const ZmoRef<QoxBody>& result, const Ruling& ruling) {
  const auto sets = part.New<QoxEdgeFaceSetSet>();
  // Without edges the outer set stays empty rather than holding one empty entry.
  if (!ruling.edges.empty()) sets->Add(part.New<QoxEdgeFaceSet>(ruling.edges, ruling.faces));
  return part.Add(
      QoxRuledSurface::g_guid,
      {part.New<QoxEdgeSet>(), sets, part.New<QoxRuledSurfaceTypeEnum>(ruling.type),
       part.New<QoxReal>(ruling.distance), part.New<QoxBool>(ruling.reverse),
       part.New<QoxBool>(false), part.New<QoxBool>(false), part.New<QoxVector3>(ruling.direction),
       part.New<QoxBodyStateSet>(), part.New<QoxBool>(true), result, ruling.wire,
       part.New<QoxInt>(ruling.wire ? QoxRuledSurface::kExtrudedWire : QoxRuledSurface::kEdges),
       part.New<QoxReal>(ruling.angle)});
}

ZmoRef<QoxWire> CircleWire(TestPart& part) {
  return sketches::ProfileOf(sketches::Circle(part.Part(), {0, 0}, 2))
      ->GetMembersOf<QoxWire>()
      .at(0);
}

testing::AssertionResult SpansZ(const ZmoRef<QoxBody>& body, double low, double high) {
  const BBox box = obx::get_entity_box(body->GetModelerBody());
  if (std::abs(box.min.z - low) < 1e-6 && std::abs(box.max.z - high) < 1e-6)
    return testing::AssertionSuccess();
  return testing::AssertionFailure() << "z " << box.min.z << " to " << box.max.z;
}

TEST(RuledSurface, SweepsAWireEitherWayAndLeaningOut) {
  struct Case {
    bool reverse;
    double angle, area, low, high;
  };
  // Leaning by 0.1 over a height of 3 widens the circle from 2 to 2 + lean. The area of that cone
  // is pi times the sum of the radii, 4 + lean, times the slant length 3 / cos(0.1).
  const double lean = 3 * std::tan(0.1);
  for (const auto& [reverse, angle, area, low, high] :
       {Case{false, 0, 12 * pi, 0, 3}, Case{true, 0, 12 * pi, -3, 0},
        Case{false, 0.1, pi * (4 + lean) * 3 / std::cos(0.1), 0, 3}}) {
    TestPart part;
    const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
    Rule(part, result,
         {.type = QoxRuledSurfaceType::kVector,
          .distance = 3,
          .angle = angle,
          .reverse = reverse,
          .wire = CircleWire(part)});
    EXPECT_TRUE(IsStableSheet(part, result, {area, 1, 1e-4}));
    EXPECT_TRUE(SpansZ(result, low, high));
  }
}

TEST(RuledSurface, RulesWallsAndAMitredFrameAroundAFace) {
  struct Case {
    QoxRuledSurfaceType type;
    double area, low, high;
  };
  // The rim is 14 long and the distance is 1, so upright walls have area 14 and reach from z = 2
  // to 3. The tangent frame lies flat, and its mitred corners fill a 6 by 5 rectangle around the 4
  // by 3 face: 30 - 12 = 18.
  for (const auto& [type, area, low, high] :
       {Case{QoxRuledSurfaceType::kNormal, 14, 2, 3}, Case{QoxRuledSurfaceType::kTangent, 18, 2, 2},
        Case{QoxRuledSurfaceType::kVector, 14, 2, 3}}) {
    TestPart part;
    const auto block = part.Box({0, 0, 0}, {4, 3, 2});
    const ObxBODY geometry = block->GetModelerBody();
    const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
    std::vector<ObxEDGE> rim;
    for (const ZuGePoint3d middle : {ZuGePoint3d{2, 0, 2}, {4, 1.5, 2}, {2, 3, 2}, {0, 1.5, 2}})
      rim.push_back(solids::EdgeAt(geometry, middle));
    Rule(part, result,
         {.type = type, .edges = rim, .faces = {solids::FaceAt(geometry, {2, 1.5, 2})}});
    EXPECT_TRUE(IsStableSheet(part, result, {area, 4}));
    // A single lump shows that the four faces are joined into one sheet.
    EXPECT_EQ(obx::get_all_lumps(result->GetModelerBody()).size(), 1u);
    EXPECT_TRUE(SpansZ(result, low, high));
  }
}

// The operation checks the sheet that it makes, so the body knows that it is valid without a check
// of its own: after a recompute, and read back from its file.
TEST(RuledSurface, ItsSheetIsKnownValidWithoutACheckOfItsOwn) {
  TestPart part;
  const auto block = part.Box({0, 0, 0}, {4, 3, 2});
  const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
  std::vector<ObxEDGE> rim;
  for (const ZuGePoint3d middle : {ZuGePoint3d{2, 0, 2}, {4, 1.5, 2}, {2, 3, 2}, {0, 1.5, 2}})
    rim.push_back(solids::EdgeAt(block->GetModelerBody(), middle));
  Rule(part, result,
       {.edges = rim, .faces = {solids::FaceAt(block->GetModelerBody(), {2, 1.5, 2})}});
  // Asks the body for its geometry on each call, since a recompute or a reload may replace it.
  const auto known_valid = [&] {
    return obx::get_kept_figures(result->GetModelerBody()).valid == true;
  };
  EXPECT_TRUE(known_valid());
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  EXPECT_TRUE(known_valid());
  part.SaveAndReload();
  EXPECT_TRUE(known_valid());
  EXPECT_TRUE(IsStableSheet(part, result, {14, 4}));
}

TEST(RuledSurface, SaysWhyItCannot) {
  TestPart part;
  const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto leaning = Rule(
      part, result, {.type = QoxRuledSurfaceType::kVector, .angle = 3.2, .wire = CircleWire(part)});
  EXPECT_TRUE(FailsWith(leaning, 0x200402F1));
  // With neither edges nor a wire there is nothing to rule from, and the feature goes comatose
  // instead of making an empty sheet.
  EXPECT_TRUE(Rule(part, result, {})->IsComatose());
  EXPECT_EQ(part.Result().Code(), 0xE004044D);
  EXPECT_TRUE(
      Rule(part, result, {.type = QoxRuledSurfaceType::kVector, .wire = nullptr})->IsComatose());
  EXPECT_TRUE(result->IsNull());
}

TEST(RuledSurface, UpgradesAnOldOneToLeanAtNoAngle) {
  // At revision 151 the reloaded feature has no angle state and sweeps straight up, for 2 * pi * 2
  // * 3 = 12 pi. At 152 the angle of 0.1 survives and the area is about 12.97 pi, far outside the
  // tolerance.
  for (const uint32_t revision : {151u, 152u}) {
    TestPart part;
    const auto result = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto feature = Rule(part, result,
                              {.type = QoxRuledSurfaceType::kVector,
                               .distance = 3,
                               .angle = 0.1,
                               .wire = CircleWire(part)});
    feature->SetRevision(revision);
    part.SaveAndReload();
    EXPECT_EQ(feature->GetState(State::kAngle) == nullptr, revision == 151);
    ASSERT_TRUE(part.RecomputeAll().Succeeded());
    EXPECT_EQ(std::abs(solids::Area(result->GetModelerBody()) - 12 * pi) < 1e-4, revision == 151);
  }
}

}  // namespace
