/*
 * Grows ribs on a plate of 10 x 10 x 1, a bracket and trays, and compares volumes and face counts
 * with figures worked out by hand. RibPart holds the body, the sketch and the latest profile:
 * Lines and PointOn draw in the current sketch, StatesOf turns chains and Values into states, and
 * Rib adds the feature, which computes at once. A test that swaps the sketch has to do so before
 * it draws, and a later edit of a state shows only after a recompute. The default wall is 6 long,
 * 0.5 wide and 3 deep, hence the recurring 100 + 9 = 109.
 */
#include "module/features/rib/rib.h"

#include <numbers>

#include "module/features/rib/preview_packet.h"
#include "module/features/rib/rib_util.h"
#include "module/resources/message_ids.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/pattern.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/point_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/transform.h"
#include "platform/naming/name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxRib;

constexpr double kPi = std::numbers::pi;
// Of a 0.5 wide wall through the middle of a circle of radius 1.
const double kWallInPost = 2 * (0.25 * std::sqrt(1 - 0.0625) + std::asin(0.25));

struct Values {
  QoxTermination termination = QoxTermination::kToNext;
  double distance = 1, taper = 0;
  bool hold_at_root = false, extend = false;
  QoxWallSide side = QoxWallSide::kBoth;
  ZuGeVector3d direction{0, 0, -1};
  QoxStates posts;
  double post_offset = 1, post_draft = 0;
};

// A part with one body, and a sketch for ribs on it.
struct RibPart : TestPart {
  RibPart() : body(Box({0, 0, 0}, {10, 10, 1})), sketch(sketches::SketchAt(Part(), 4)) {}

  QoxGeometries Lines(const std::vector<ZuGePoint2d>& corners = {{2, 5}, {8, 5}}) const {
    const auto lines = QoxSketchUtil::AddLines(sketch, corners);
    return {lines.begin(), lines.end()};
  }
  // Connects the point to the first curve of the chain only. In CarriesPosts a point left
  // unconnected at (1, 1) adds no post to the volume.
  ZmoRef<QoxPoint2> PointOn(const QoxGeometries& curves, ZuGePoint2d at) const {
    const auto point = QoxSketchUtil::PointAt(sketch, at);
    QoxUses::Connect(ZmoCast<QoxCurve2>(curves.front()), point);
    return point;
  }

  QoxStates StatesOf(const std::vector<QoxGeometries>& chains, const Values& v = {}) {
    std::vector<QoxLoop> loops;
    for (const QoxGeometries& chain : chains) loops.push_back(*QoxLoop::Chain(chain));
    // One object serves as the width of both the profile and the feature, so that an edit through
    // kWidth reaches the two together.
    const auto width = New<QoxReal>(0.5);
    profile = Zmo::New<QoxOpenProfile>(sketch, sketch, loops, width, v.side);

    QoxStates states(kStateCount);
    states[kClosedWires] = profile->GetClosedWireSet();
    states[kOpenWires] = profile->GetOpenWireSet();
    // The direction is stored negated with kReverse set, and the two cancel out: the wall grows
    // along v.direction.
    states[kReverse] = New<QoxBool>(true);
    states[kDirection] = New<QoxVector3>(-v.direction);
    states[kDistance] = New<QoxReal>(v.distance);
    states[kTermination] = New<QoxTerminationEnum>(v.termination);
    states[kNormalToPlane] = New<QoxBool>(v.direction.isParallelTo(sketch->GetPlacement().axis(2)));
    states[kWidth] = width;
    states[kBody] = Matched({body});
    states[kDimensions] = New<QoxFeatureDimInfoState>();
    states[kExtendProfile] = New<QoxBool>(v.extend);
    states[kTaper] = New<QoxReal>(v.taper);
    states[kHoldAtRoot] = New<QoxBool>(v.hold_at_root);
    states[kPostCenters] = New<QoxPoint2dSet>(v.posts);
    states[kPostDiameter] = New<QoxReal>(2.0);
    states[kPostOffset] = New<QoxReal>(v.post_offset);
    states[kPostDraft] = New<QoxReal>(v.post_draft);
    return states;
  }
  ZmoRef<QoxFeature> Rib(const std::vector<QoxGeometries>& chains, const Values& values = {}) {
    return Add(g_guid, StatesOf(chains, values));
  }

  // An L of two legs, 1 thick and 4 deep, with the sketch half way along it.
  void MakeBracket() {
    // The legs are 6 x 4 x 1 and 1 x 4 x 6, 24 each, and share 1 x 4 x 1, which leaves 44 and 8
    // faces. The new sketch lies at y = 2 and maps (u, v) to (x, z); curves drawn before this call
    // belong to the old one.
    Reimport(body, solids::Box({0, 0, 0}, {6, 4, 1}));
    Combine(body, {Box({0, 0, 0}, {1, 4, 6})}, QoxOperation::kJoin);
    sketch = QoxSketchUtil::NewSketch(Fragment(),
                                      {{0, 2, 0}, ZuGeVector3d::kXAxis, ZuGeVector3d::kZAxis});
  }

  ZmoRef<QoxBody> body;
  sketches::Sketch sketch;
  ZmoRef<QoxOpenProfile> profile;
};

// A wall of that length and width at the top, 3 high, whose four sides lean out by `slope`.
double Frustum(double length, double width, double slope) {
  // At depth d the section is (length + 2 slope d)(width + 2 slope d), and this is its integral
  // over d from 0 to 3. A negative slope leans the sides in: for 6 by 0.5 a slope of 0.05 gives
  // 12.015, and -0.05 gives 6.165.
  return 3 * length * width + 9 * slope * (length + width) + 36 * slope * slope;
}

TEST(Rib, GrowsToThePlateAndFollowsItsWidth) {
  RibPart part;
  const auto rib = part.Rib({part.Lines()});
  EXPECT_TRUE(IsStableSolid(part, part.body, {109, 11}));
  EXPECT_NEAR(obx::get_entity_box(part.body->GetModelerBody()).min.z, 0, 1e-6);

  const auto records = rib->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].points.at(0), ZuGePoint3d(5, 5.25, 4));
  EXPECT_NEAR(records[1].points.at(0).distanceTo(records[1].points.at(1)), 0.5, 1e-9);

  const auto side = [&](double y) {
    return FqxNameUtil::GetName(solids::FaceAt(part.body->GetModelerBody(), {5, y, 2.5}));
  };
  const FqxName left = side(5.25);
  EXPECT_NE(left, side(4.75));
  // The left side moves from y = 5.25 to 5.5 and the volume becomes 100 + 6 * 1 * 3 = 118. The
  // face has to come out of the recompute with the name it had before.
  rib->GetState<QoxReal>(kWidth)->EditValue(1);
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_TRUE(HasFigures(part.body, {118, 11}));
  EXPECT_EQ(side(5.5), left);
}

// The plate and the rib are halved by x = 5.
TEST(Rib, MakesASolidThatBooleansRead) {
  RibPart part;
  part.Rib({part.Lines()});
  EXPECT_TRUE(CombinesWithABox(part, part.body, 109, {{5, -1, -1}, {12, 11, 5}, 54.5}));
}

TEST(Rib, GivesTheVolumeOfEachExtentAndTaper) {
  const double slope = std::tan(0.05);
  struct Case {
    const char* name;
    Values values;
    double added;
  };
  // A distance of 2 ends 1 above the plate. One of 9 would pass through it, yet adds only the 3
  // down to its top. Both ways is 3.5 up and 3 down: 6.5 * 3 = 19.5. Held at the root, the wall is
  // 0.5 wide at the plate and tapers towards the sketch, which makes it the unheld wall of the
  // opposite taper turned upside down, with the same volume.
  for (const auto& [name, values, added] : std::vector<Case>{
           {"short of the plate", {.termination = QoxTermination::kDistance, .distance = 2}, 6},
           {"not beyond the plate", {.termination = QoxTermination::kDistance, .distance = 9}, 9},
           {"both ways", {.termination = QoxTermination::kBothWays, .distance = 3.5}, 19.5},
           {"widening", {.taper = 0.05}, Frustum(6, 0.5, slope)},
           {"narrowing", {.taper = -0.05}, Frustum(6, 0.5, -slope)},
           {"held at the root", {.taper = 0.05, .hold_at_root = true}, Frustum(6, 0.5, -slope)},
           {"narrowing to the root",
            {.taper = -0.05, .hold_at_root = true},
            Frustum(6, 0.5, slope)},
       }) {
    SCOPED_TRACE(name);
    RibPart part;
    part.Rib({part.Lines()}, values);
    EXPECT_TRUE(HasFigures(part.body, {100 + added})) << Wyx::ToUtf8(part.Result().Text());
  }
}

TEST(Rib, FollowsCornersArcsRingsAndCrossings) {
  using Chains = std::vector<QoxGeometries>;
  struct Case {
    std::function<Chains(RibPart&)> draw;
    QoxWallSide side;
    double area;
  };
  const auto corner = [](RibPart& part) { return Chains{part.Lines({{2, 2}, {8, 2}, {8, 6}})}; };
  const auto ring = [](RibPart& part) {
    return Chains{{QoxSketchUtil::AddCircle(part.sketch, {5, 5}, 3)}};
  };
  const auto hook = [](RibPart& part) {
    QoxGeometries curves = part.Lines({{2, 3}, {5, 3}});
    curves.push_back(QoxSketchUtil::AddArc(part.sketch, {5, 5}, {5, 3}, {5, 7}));
    return Chains{curves};
  };
  const auto cross = [](RibPart& part) {
    return Chains{part.Lines(), part.Lines({{5, 2}, {5, 8}})};
  };
  // Areas seen from above, for a depth of 3. The corner is 6 + 4 long: 5 when centred, 4.75 on the
  // left, inside the turn, where the legs share a 0.5 square, and 5.25 on the right, where the
  // mitre adds one. The left of the ring is its inside, from radius 2.5 to 3. The hook ends in a
  // half circle 2 pi long, and the cross counts its middle, 0.25, once.
  for (const auto& [draw, side, area] : std::vector<Case>{
           {corner, QoxWallSide::kBoth, 5},
           {corner, QoxWallSide::kLeft, 4.75},
           {corner, QoxWallSide::kRight, 5.25},
           {ring, QoxWallSide::kLeft, kPi * (9 - 6.25)},
           {hook, QoxWallSide::kBoth, 1.5 + kPi},
           {cross, QoxWallSide::kBoth, 5.75},
       }) {
    RibPart part;
    part.Rib(draw(part), {.side = side});
    EXPECT_TRUE(HasFigures(part.body, {100 + 3 * area})) << Wyx::ToUtf8(part.Result().Text());
  }
}

TEST(Rib, FillsTheCornerOfABracketFromItsSketchPlane) {
  // Both lines lie on x + z = 5, but the second reaches the legs only by extension. The wall fills
  // a triangle with two sides of 3, so 4.5 * 0.5, and its slanted face and two flanks bring the 8
  // faces to 11. The taper of 0.3 leaves that volume alone, as the rib grows within its sketch
  // plane.
  for (const auto& [line, values] : std::vector<std::pair<std::vector<ZuGePoint2d>, Values>>{
           {{{1, 4}, {4, 1}}, {.direction = {-1, 0, -1}}},
           {{{2, 3}, {3, 2}}, {.taper = 0.3, .extend = true}},
       }) {
    RibPart part;
    part.MakeBracket();
    part.Rib({part.Lines(line)}, values);
    EXPECT_TRUE(IsStableSolid(part, part.body, {44 + 4.5 * 0.5, 11}))
        << Wyx::ToUtf8(part.Result().Text());
  }
}

TEST(Rib, ExtendsToTheWallsOfATrayWithNoGapAndNothingOutside) {
  const double slope = std::tan(0.05);
  struct Case {
    const char* name;
    double wall, height, end_y;
    Values values;
    double added;
  };
  // Between the inner faces the wall is 9.8 or 8 long in x, with a section of 0.5 x 3 from which a
  // taper takes 9 * slope. Its ends follow the tray's walls. At the slant, a square end pushed on
  // until its trailing corner met the inner face at x = 9.9 would have its leading corner at about
  // 10.12, outside the tray.
  for (const auto& [name, wall, height, end_y, values, added] : std::vector<Case>{
           {"at a slant to thin walls", 0.1, 5, 7, {.extend = true}, 1.5 * 9.8 * std::sqrt(1.25)},
           {"level with the rim, thinner there",
            1,
            4,
            4,
            {.taper = 0.05, .hold_at_root = true, .extend = true},
            8 * (1.5 - 9 * slope)},
           {"narrowing between thin walls",
            0.1,
            5,
            4,
            {.taper = -0.05, .extend = true},
            9.8 * (1.5 - 9 * slope)},
       }) {
    SCOPED_TRACE(name);
    RibPart part;
    part.Reimport(part.body, solids::Box({0, 0, 0}, {10, 10, height}));
    part.Combine(part.body, {part.Box({wall, wall, 1}, {10 - wall, 10 - wall, 6})},
                 QoxOperation::kCut);
    part.Rib({part.Lines({{2, 4}, {8, end_y}})}, values);
    const double tray = 100 * height - std::pow(10 - 2 * wall, 2) * (height - 1);
    EXPECT_TRUE(HasFigures(part.body, {tray + added})) << Wyx::ToUtf8(part.Result().Text());
  }
}

TEST(Rib, ExtendsItsWallsOnlyFromTheBirthdayThatBroughtIt) {
  // A wall 0.5 wide and 3 deep along a line of slope 0.5, either as drawn, 6 along x, or on to the
  // sides of a tray whose walls are 0.1 thick, 9.8 along x.
  for (const auto& [birthday, length] : {std::pair{7u, 6.0}, {8u, 9.8}}) {
    RibPart part;
    part.Reimport(part.body, solids::Box({0, 0, 0}, {10, 10, 5}));
    part.Combine(part.body, {part.Box({0.1, 0.1, 1}, {9.9, 9.9, 6})}, QoxOperation::kCut);
    const auto rib = part.Rib({part.Lines({{2, 4}, {8, 7}})}, {.extend = true});
    // Only the recompute that follows reads the changed birthday. At 7 the extend flag is set but
    // has no effect, and the wall ends at the points drawn.
    rib->SetBirthday(birthday);
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    const double tray = 500 - 9.8 * 9.8 * 4;
    EXPECT_TRUE(IsStableSolid(part, part.body, {tray + 1.5 * length * std::sqrt(1.25)}))
        << birthday;
  }
}

TEST(Rib, BuildsTheWallsOfTheCurvesOfItsOpenWireSet) {
  RibPart part;
  // The short curve stops at y = 4 and the long wall begins at 4.75, so the walls do not overlap
  // and their lengths add up: 6 + 2.
  const auto rib = part.Rib({part.Lines({{2, 5}, {8, 5}}), part.Lines({{5, 2}, {5, 4}})});
  EXPECT_TRUE(HasFigures(part.body, {100 + 3 * 0.5 * (6 + 2)}));
  // Without the second curve in the set, its wall goes.
  const auto& wires = part.profile->GetOpenWireSet()->GetMembers();
  // The swap changes the rib's input and not the drawing: both curves are still in the sketch.
  rib->ReplaceInputState(part.profile->GetOpenWireSet(), part.New<QoxWireSet>(QoxStates{wires[0]}));
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(IsStableSolid(part, part.body, {100 + 3 * 0.5 * 6}));
  rib->SetNullState(kOpenWires);
  (void)part.RecomputeAll();
  EXPECT_TRUE(rib->IsComatose());
  EXPECT_TRUE(HasFigures(part.body, {100}));
}

TEST(Rib, IsRepeatedByAPatternFromItsCachedToolBody) {
  // Three walls 6 long, 0.5 wide and 3 deep on the plate, at y = 3, 5 and 7.
  const std::vector placements{ZuGeMatrix3d::translation({0, 2, 0}),
                               ZuGeMatrix3d::translation({0, -2, 0})};
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached);
    RibPart part;
    const auto rib = part.Rib({part.Lines()});
    const auto pattern = QoxPattern::Add(part.Part(), {rib}, placements, part.body);
    if (!cached) Zmo::Destroy(rib->FindAttribute<QoxToolBodyCacheAttribute>());
    // The counters run on from one pass and test to the next, so only their differences count.
    const size_t hits = QoxPattern::cache_hits, computes = QoxPattern::occurrence_computes;
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    // The rib computed in its own right, and the second and third came from its cache, or else
    // from a compute of the rib for each.
    EXPECT_EQ(QoxPattern::cache_hits - hits, cached ? 2u : 0u);
    EXPECT_EQ(QoxPattern::occurrence_computes - computes, cached ? 0u : 2u);
    EXPECT_TRUE(pattern->IsHealthy());
    EXPECT_TRUE(IsStableSolid(part, part.body, {100 + 3 * 9, 6 + 3 * 5}));
    ASSERT_TRUE(solids::FaceAt(part.body->GetModelerBody(), {5, 7, 4}));
    EXPECT_TRUE(solids::FaceAt(part.body->GetModelerBody(), {5, 3, 4}));
  }
}

TEST(Rib, LeavesTheBodyAsItWasWhenAPatternOccurrenceFails) {
  // Moved 20 along, the rib stands beside the plate and has nothing to grow onto.
  RibPart part;
  const auto rib = part.Rib({part.Lines()});
  const auto pattern =
      QoxPattern::Add(part.Part(), {rib}, {ZuGeMatrix3d::translation({20, 0, 0})}, part.body);
  // With the cache gone, the occurrence goes through the rib's own compute. Its failure has to
  // land on the pattern all the same, with the rib healthy and its wall still on the plate: 109,
  // not 100.
  Zmo::Destroy(rib->FindAttribute<QoxToolBodyCacheAttribute>());
  (void)part.RecomputeAll();
  EXPECT_TRUE(FailsWith(pattern, TvxMessage::kRibMissesBody));
  EXPECT_TRUE(rib->IsHealthy());
  EXPECT_FALSE(WyxHospital::IsPatient(rib));
  EXPECT_TRUE(IsStableSolid(part, part.body, {109, 11}));
}

TEST(Rib, RecordsInItsCacheTheFacesThatMergedInItsToolBody) {
  // A post whose top is level with the top of the wall: the two become one face.
  RibPart part;
  const QoxGeometries line = part.Lines();
  const auto rib = part.Rib({line}, {.posts = {part.PointOn(line, {5, 5})}, .post_offset = 0});
  FqxFaceMergeData merges;
  EXPECT_FALSE(rib->GetInterface()->GetMergedFaceNames(rib, merges));

  // Merges are recorded only in a cache, which is why the first query gives false. No pattern is
  // there to bring one, so it is made by hand, and the rib is marked as edited to have the
  // recompute fill it.
  Zmo::New<QoxToolBodyCacheAttribute>(rib, rib);
  rib->MarkEdited();
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  ASSERT_TRUE(rib->GetInterface()->GetMergedFaceNames(rib, merges));
  const ObxFACE top = solids::FaceAt(part.body->GetModelerBody(), {5, 5, 4});
  ASSERT_TRUE(top);
  const FqxName survivor = FqxNameUtil::GetName(top);
  EXPECT_TRUE(std::ranges::any_of(merges.Merges(),
                                  [&](const auto& merge) { return merge.first == survivor; }));
  for (const auto& [kept, lost] : merges.Merges())
    EXPECT_EQ(lost->identifier, rib->GetIdentifier());
  // It is kept with the document.
  part.SaveAndReload();
  EXPECT_TRUE(rib->GetInterface()->GetMergedFaceNames(rib, merges));
}

TEST(Rib, TakesItsSideFromAStoredImprint) {
  RibPart part;
  const auto rib = part.Rib({part.Lines()});
  Zmo::New<QoxImprintAttribute>(rib, rib, QoxImprintDirection::kRight, false);
  part.SaveAndReload();
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(solids::FaceAt(part.body->GetModelerBody(), {5, 4.75, 4}));
}

TEST(Rib, CarriesPosts) {
  const double slope = std::tan(0.1);
  const auto cone = [](double top, double bottom, double height) {
    return kPi * height * (top * top + top * bottom + bottom * bottom) / 3;
  };
  // The last three stand on a wall that lies wholly inside them.
  struct Case {
    double from, to;
    Values values;
    double volume;
  };
  // Bound by value, because the posts are points of each new part's sketch and are filled in
  // below. The first post stands from z = 1 to 5: 109 + 4 pi - 3 * kWallInPost = 118.5979. With
  // its top at 3 it is 2 high, yet the wall inside the circle goes to its full depth of 3, even
  // above the post; a wall from 4.8 to 5.2 vanishes altogether. A draft of 0.1 over a height of 4
  // changes the radius by 0.4013, at the bottom, or at the top when held at the root.
  for (auto [from, to, values, volume] : std::vector<Case>{
           {2, 8, {}, 118.5979},
           {2, 8, {.side = QoxWallSide::kLeft}, 118.5979},
           {2, 8, {.post_offset = -1}, 109 + 2 * kPi - 3 * kWallInPost},
           {4.8, 5.2, {.post_offset = -1}, 100 + 2 * kPi},
           {4.8, 5.2, {.post_draft = 0.1}, 100 + cone(1, 1 + 4 * slope, 4)},
           {4.8, 5.2, {.hold_at_root = true, .post_draft = 0.1}, 100 + cone(1 - 4 * slope, 1, 4)},
       }) {
    RibPart part;
    const QoxGeometries line = part.Lines({{from, 5}, {to, 5}});
    values.posts = {QoxSketchUtil::PointAt(part.sketch, {1, 1}), part.PointOn(line, {5, 5})};
    part.Rib({line}, values);
    EXPECT_TRUE(IsStableSolid(part, part.body, {volume})) << Wyx::ToUtf8(part.Result().Text());
  }
}

TEST(Rib, PutsAPostWhereTheMiddlesOfOneSidedWallsCross) {
  RibPart part;
  const QoxGeometries along = part.Lines(), across = part.Lines({{5, 2}, {5, 8}});
  const auto point = part.PointOn(along, {5, 5});
  part.PointOn(across, {5, 5});
  // Left of the line along x the wall takes y from 5 to 5.5, and left of the line along y it takes
  // x from 4.5 to 5. Their middles cross at (4.75, 5.25), and the offset of 1 puts the post's top
  // at z = 5.
  part.Rib({along, across}, {.side = QoxWallSide::kLeft, .posts = {point}});
  EXPECT_TRUE(solids::FaceAt(part.body->GetModelerBody(), {4.75, 5.25, 5}));
}

TEST(Rib, OffersCentreMarksThatLieOnItsCurvesForPosts) {
  RibPart part;
  const QoxGeometries line = part.Lines();
  const std::vector curves{ZmoCast<QoxCurve2>(line.front())};
  const auto on_line = part.PointOn(line, {5, 5});
  const auto twin = part.sketch->NewGeometry<QoxPoint2>(ZuGePoint2d(5, 5));
  twin->SetFlag(QoxGeomFlag::kCenterMark);
  EXPECT_FALSE(QoxRibUtil::DoesPointQualifyForRibPost(on_line, curves));
  EXPECT_FALSE(QoxRibUtil::DoesPointQualifyForRibPost(twin, curves));
  // A point on the curve without the centre mark flag does not qualify, nor does a centre mark
  // that merely has the same coordinates. The coincidence with a point of the curve is what ties
  // the twin to it.
  part.New<QoxConstraint2>(QoxConstraint2::Kind::kCoincident, QoxGeometries{on_line, twin});
  EXPECT_TRUE(QoxRibUtil::DoesPointQualifyForRibPost(twin, curves));
}

TEST(Rib, FailsAndLeavesThePlateWhole) {
  struct Case {
    double end_x;
    Values values;
    uint32_t code;
  };
  // The first line runs past the plate's edge at x = 10, and the second wall grows away from the
  // plate. For kToFace the states name no face. A taper of 0.2 over a depth of 3 takes 6 tan(0.2)
  // = 1.22 off a width of 0.5, so the sides would cross before the plate, or before the sketch
  // when held at the root.
  for (const auto& [end_x, values, code] : std::vector<Case>{
           {12, {}, 0xE0120144},
           {8, {.direction = {0, 0, 1}}, 0xE0120144},
           {8, {.termination = QoxTermination::kToFace}, 0xE03901A6},
           {8, {.taper = -0.2}, 0xE01201DE},
           {8, {.taper = 0.2, .hold_at_root = true}, 0xE01201DE},
       }) {
    RibPart part;
    EXPECT_TRUE(FailsWith(part.Rib({part.Lines({{2, 5}, {end_x, 5}})}, values), code));
    EXPECT_TRUE(HasFigures(part.body, {100, 6}));
  }

  RibPart part;
  EXPECT_TRUE(FailsWith(part.Rib({}), Wyx::kInputMissing.code));
  // From z = 0.5 down the wall lies wholly within the plate, and the join adds nothing. That
  // leaves the rib sick with a diagnosis, where the cases above fail with a code.
  part.sketch = sketches::SketchAt(part.Part(), 0.5);
  const auto buried = part.Rib({part.Lines()});
  EXPECT_TRUE(buried->IsSick());
  EXPECT_TRUE(WyxHospital::DiagnosesOf(buried).at(0).Is<QoxDiagBooleanHadNoEffect>());
}

TEST(Rib, PreviewsThePacketAndChangesNothing) {
  RibPart part;
  const auto rib = part.Rib({part.Lines()});
  QoxRibPreviewPacket packet;
  packet.SetBlankBodies({part.body});
  packet.SetProfile(part.profile);
  packet.SetNormalToPlane(true);
  packet.SetDirectionVector({0, 0, -1});
  packet.SetImprintEnum(QoxImprintDirection::kLeft);
  packet.SetWidth(2);
  // The callback runs while the previewed body stands: 100 + 6 * 2 * 3 = 136. After Preview
  // returns, the body is again that of the stored states. The packet takes the direction as it is,
  // whereas StatesOf negates it and sets kReverse.
  EXPECT_TRUE(solids::Ok(QoxComputeEngine::Preview(rib, &packet, [&] {
    EXPECT_TRUE(HasFigures(part.body, {136, 11}));
  })));
  EXPECT_TRUE(HasFigures(part.body, {109, 11}));
}

TEST(Rib, UpgradesARevision14RibAndComputesIt) {
  RibPart part;
  QoxStates states = part.StatesOf({part.Lines()});
  const auto rib = part.Add(g_guid, states);
  // The old layout has only the states before kExtendProfile, and a plain body in place of a
  // matched one. The later slots have to be empty for the reload to show that it fills them, and
  // what it fills in has to give the plain wall, 109.
  rib->ClearAllStates();
  states[kBody] = part.body;
  for (size_t index = 0; index < kExtendProfile; ++index) rib->SetState(index, states[index]);
  rib->SetRevision(14);
  part.SaveAndReload();

  EXPECT_TRUE(rib->GetState<QoxBool>(kExtendProfile));
  EXPECT_TRUE(rib->GetState<QoxBool>(kHoldAtRoot));
  EXPECT_TRUE(rib->GetState<QoxTransform>(kPostTransform));
  ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(HasFigures(part.body, {109, 11}));
}

}  // namespace
