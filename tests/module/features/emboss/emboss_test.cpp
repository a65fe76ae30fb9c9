/*
 * Exercises the emboss feature by comparing the solid it makes with volumes and face counts worked
 * out by hand. The helper Emboss turns an Options value into the feature's list of states and adds
 * it to a TestPart, on a plain block or on a rod, cone, sphere or other body from the support
 * code. Three modes recur: offsetting the face under the profile by the depth, capping at the
 * plane of the profile, and wrapping the sketch round a chosen face. The tests then look at the
 * colour and names of the faces, the cached tool, the dimensions and the failure codes. Many of
 * them edit a state, recompute or reload, and check the body again.
 */
#include "module/features/emboss/emboss.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kernel/errors.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/operation_count.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/pattern.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/styles/render_styles.h"
#include "platform/naming/emboss_name_util.h"
#include "platform/naming/face_color.h"
#include "platform/naming/name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxEmboss;
using enum QoxOperation;
using sketches::Sketch;
using std::numbers::pi;

constexpr uint32_t kMissesBody = 0xE00403F8, kBeyondBody = 0xE00403FA;
constexpr ZuGeVector3d kX = ZuGeVector3d::kXAxis, kY = ZuGeVector3d::kYAxis,
                       kZ = ZuGeVector3d::kZAxis;

// The defaults describe a pad 0.2 high, offset from the face under the sketch. A null wrap face
// means no wrapping, so setting the face is what switches that mode on.
struct Options {
  QoxOperation operation = kJoin;
  double depth = 0.2, taper = 0;
  bool cap = false, both_sides = false;
  bool along_normal = false;  // of the sketch
  ObxFACE wrap;
};

ZmoRef<QoxFeature> Emboss(TestPart& part, const ZmoRef<QoxBody>& body, const Sketch& sketch,
                          const Options& options = {}) {
  // Each option becomes a state object of the part, and the list below is positional: its order
  // has to match the indices such as kDepth or kTaper by which tests fetch a state later.
  const auto flag = [&](bool value) { return part.New<QoxBool>(value); };
  const bool wraps = options.wrap.IsNotNULL();
  // The fourth state holds the opposite of along_normal. By default an emboss therefore goes
  // against the sketch's normal, down from a sketch that lies above the block.
  return part.Add(
      g_guid,
      {part.New<QoxOperationEnum>(options.operation), sketches::ProfileOf(sketch),
       sketch->GetNormal(), flag(!options.along_normal), flag(options.both_sides),
       part.New<QoxReal>(options.depth), part.New<QoxReal>(options.taper), flag(options.cap),
       flag(wraps), wraps ? part.New<QoxFaceSet>(std::vector{options.wrap}) : nullptr,
       part.Matched({body}), part.New<QoxFeatureDimInfoState>(), flag(false),
       part.New<QoxString>(L"Gold")});
}

ZmoRef<QoxBody> Block(TestPart& part) { return part.Box({0, 0, 0}, {10, 10, 2}); }
ZuGePlane Level(double z) { return {{0, 0, z}, kZ}; }
Sketch Rectangle(TestPart& part, ZuGePoint2d low, ZuGePoint2d high, const ZuGePlane& plane) {
  return sketches::Rectangle(part.Part(), low, high, plane);
}
// Touches a cylinder about z at that angle, with x running round it and y up from z = 2.
ZuGePlane Tangent(double angle, double distance) {
  // The x axis is z cross the outward direction, so it runs counterclockwise, and the sketch's
  // normal points away from the axis. A distance equal to the radius touches the wall, a larger
  // one stands off and a smaller one cuts into the body.
  const ZuGeVector3d out = ZuGeVector3d(kX).rotateBy(angle, kZ);
  return {ZuGePoint3d(0, 0, 2) + out * distance, kZ.crossProduct(out), kZ};
}
ObxFACE CurvedFace(const ZmoRef<QoxBody>& body) {
  // Meant for bodies with one curved face, since the first that is found is returned. A body with
  // flat faces alone gives a null face, which Options takes as no wrapping.
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    if (!obx::is_PlanarFace(face)) return face;
  return {};
}
const std::vector<QoxFeatureDimInfo>& DimensionsOf(const ZmoRef<QoxFeature>& emboss) {
  return emboss->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
}
std::vector<ZuGePoint3d> ColoredFaces(const ZmoRef<QoxBody>& body) {
  std::vector<ZuGePoint3d> middles;
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    if (FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFeature, face))
      middles.push_back(solids::Middle(face));
  return middles;
}

// The profile is 2 by 3, so 0.2 of depth adds or removes 1.2. The sketch lies at 2.1 but the
// bottom comes out at 2.2 or 1.8, because the depth is counted from the block's face. Four walls
// and the bottom bring the six faces to eleven.
TEST(Emboss, RaisesOrSinksAProfileAndColoursItsBottom) {
  for (const auto& [operation, volume, bottom] :
       {std::tuple{kJoin, 201.2, 2.2}, {kCut, 198.8, 1.8}}) {
    TestPart part;
    const auto block = Block(part);
    const auto emboss =
        Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2.1)), {operation});
    EXPECT_TRUE(IsStableSolid(part, block, {volume, 11}));
    ASSERT_EQ(DimensionsOf(emboss).size(), 1u);
    const auto& points = DimensionsOf(emboss)[0].points;
    EXPECT_NEAR(points.at(0).distanceTo(points.at(1)), 0.2, 1e-9);
    EXPECT_THAT(ColoredFaces(block), testing::ElementsAre(ZuGePoint3d(2, 2.5, bottom)));

    // The flag works on its own: the geometry stays and the colour alone goes.
    emboss->GetState<QoxBool>(kNoBottomColor)->SetValue(true);
    EXPECT_TRUE(solids::Ok(part.Recompute()));
    EXPECT_THAT(ColoredFaces(block), testing::IsEmpty());
  }
}

// The face that the emboss raises keeps the name that it was handed when the depth changes, in
// either mode.
TEST(Emboss, NamesItsFacesWithTheNamesItWasHanded) {
  // A cap lies in the plane of the profile, whatever the depth.
  for (const auto& [cap, before, after, volume] :
       {std::tuple{false, 2.2, 2.3, 201.8}, {true, 2.1, 2.1, 200.6}}) {
    SCOPED_TRACE(cap);
    TestPart part;
    const auto block = Block(part);
    const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2.1)),
                               {.depth = 0.2, .cap = cap});
    const auto top = [&](double z) {
      return FqxNameUtil::GetName(solids::FaceAt(block->GetModelerBody(), {2, 2.5, z}));
    };
    // The handed name differs from the face's own in its identifier alone. Finding it on the face
    // after the recompute shows that it came from the attribute and was not generated afresh.
    FqxBrepName handed = *top(before);
    handed.identifier =
        FqxFeatureIdentifier({{77, kFqxNoIndex}, {emboss->GetNodeId(), kFqxNoIndex}});
    Zmo::New<QoxGeneratedNameAttribute>(emboss, emboss, FqxGeneratedNames{FqxName(handed)});
    // The new depth raises an offset pad to 2.3, adding 6 * 0.3. A cap stays at 2.1 and adds 6 *
    // 0.1, but the edit still makes the feature compute again.
    emboss->GetState<QoxReal>(kDepth)->EditValue(0.3);
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    EXPECT_TRUE(IsStableSolid(part, block, {volume, 11}));
    EXPECT_EQ(top(after), FqxName(handed));
  }
}

// The box holds the half of the block where x < 5, and the whole emboss.
TEST(Emboss, MakesASolidThatBooleansRead) {
  for (const auto& [operation, added] : {std::pair{kJoin, 1.2}, {kCut, -1.2}}) {
    TestPart part;
    const auto block = Block(part);
    Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2.1)), {operation});
    EXPECT_TRUE(
        CombinesWithABox(part, block, 200 + added, {{-1, -1, -1}, {5, 11, 3}, 100 + added}));
  }
}

// The square of 16 loses the disc of area pi. At a level of 2.2 the cap is as high as the depth of
// 0.2, so the three modes share one volume. Four outer walls, one inner wall, the ring and the
// island's own top add seven faces to six.
TEST(Emboss, KeepsTheIslandOfAnInnerLoopInEveryMode) {
  enum Mode { kOffset, kCap, kWrapped };
  for (const Mode mode : {kOffset, kCap, kWrapped}) {
    TestPart part;
    const auto block = Block(part);
    const Sketch sketch = Rectangle(part, {1, 1}, {5, 5}, Level(2.2));
    QoxSketchUtil::AddCircle(sketch, {3, 3}, 1);
    const ObxFACE top = solids::FaceAt(block->GetModelerBody(), {5, 5, 2});
    Emboss(part, block, sketch, {.cap = mode == kCap, .wrap = mode == kWrapped ? top : ObxFACE()});
    EXPECT_TRUE(IsStableSolid(part, block, {200 + 0.2 * (16 - pi), 13})) << mode;
  }
}

TEST(Emboss, FollowsACurvedFaceOnItsNearSideOnly) {
  TestPart part;
  const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
  Emboss(part, rod, Rectangle(part, {-1, 0}, {1, 1}, Tangent(1, 2.1)));
  // Of a disc, between the lines one to either side of its centre, on one side.
  const auto strip = [](double r) { return std::sqrt(r * r - 1) + r * r * std::asin(1 / r); };
  EXPECT_TRUE(IsStableSolid(part, rod, 16 * pi + strip(2.2) - strip(2)));
}

TEST(Emboss, RunsOverTheEdgeBetweenTwoFaces) {
  TestPart part;
  const ObxBODY roof =
      solids::Polyline({{-4, 0, 0}, {4, 0, 0}, {4, 0, 1}, {0, 0, 4}, {-4, 0, 1}, {-4, 0, 0}});
  ASSERT_TRUE(solids::Ok(obx::sweep_profile_vec(roof, kY * 4, 0)));
  const auto house = part.Import(roof);
  // The roof rises 3 over a run of 4, so the cosine of its slope is 0.8. A cut 0.2 deep at right
  // angles to it is 0.25 deep along z, and over the 2 by 1 profile this removes 0.5 from 80.
  Emboss(part, house, Rectangle(part, {-1, 1}, {1, 2}, Level(4)), {kCut});
  EXPECT_TRUE(IsStableSolid(part, house, 80 - 2 * 0.2 / 0.8));
}

// The profile is 2 by 2 and one above the block. A taper of 0.25 widens it to 2.5 at the block,
// and the frustum holds (4 + 6.25 + 5) / 3 = 5 + 1 / 12; the reverse narrows it to 1.5 and holds 3
// + 1 / 12. In the last case the plane lies 0.5 inside the block and the emboss goes up, so 2 is
// taken away although the operation is still kJoin.
TEST(Emboss, CapsWithThePlaneOfTheProfile) {
  const double taper = std::atan(0.25);
  const struct {
    double z;
    Options options;
    double volume;
  } cases[] = {
      {3, {.cap = true}, 204},
      {3, {.taper = taper, .cap = true}, 205 + 1.0 / 12},
      {3, {.taper = -taper, .cap = true}, 203 + 1.0 / 12},
      {3, {.taper = -std::atan(0.5), .cap = true}, 200 + 7.0 / 3},  // its tip is inside the block
      {3, {.cap = true, .both_sides = true, .along_normal = true}, 204},
      {1.5, {.cap = true, .along_normal = true}, 198},
  };
  for (const auto& [z, options, volume] : cases) {
    TestPart part;
    const auto block = Block(part);
    const auto emboss = Emboss(part, block, Rectangle(part, {4, 4}, {6, 6}, Level(z)), options);
    EXPECT_TRUE(IsStableSolid(part, block, {volume, 11})) << volume;
    EXPECT_THAT(ColoredFaces(block), testing::ElementsAre(ZuGePoint3d(5, 5, z)));
    ASSERT_EQ(DimensionsOf(emboss).size(), 1u);
    const auto& points = DimensionsOf(emboss)[0].points;
    // Measured from the first point, the directions to the second and the fourth enclose the
    // taper, without its sign.
    EXPECT_NEAR((points[1] - points[0]).angleTo(points[3] - points[0]), std::abs(options.taper),
                1e-7);
  }
}

TEST(Emboss, LeavesItsToolInItsCacheInEveryMode) {
  struct Case {
    Options options;
    bool has_body;  // capping changes the block itself
  };
  for (const auto& [options, has_body] :
       {Case{{}, true}, {{.operation = kCut}, true}, {{.cap = true}, false}}) {
    TestPart part;
    const auto block = Block(part);
    const auto emboss =
        Emboss(part, block, Rectangle(part, {4, 4}, {6, 6}, Level(options.cap ? 3 : 2.1)), options);
    const auto cache = Zmo::New<QoxToolBodyCacheAttribute>(emboss, emboss);
    // The attribute is hung on after the emboss was computed, so the feature has to be marked as
    // edited for the recompute to run it again and fill the cache.
    emboss->MarkEdited();
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    // An entry is expected even for a cap, but without a body in it.
    ASSERT_EQ(cache->GetDataStack().size(), 1u);
    EXPECT_EQ(cache->GetDataStack()[0].operation, options.operation);
    EXPECT_EQ(!!cache->GetDataStack()[0].body, has_body);
    // The tool of the offset mode is the skin of the top, 0.2 thick, under the profile.
    if (has_body) {
      EXPECT_NEAR(solids::Volume(cache->GetDataStack()[0].body), 0.8, 1e-6);
    }
    part.SaveAndReload();
    // The attribute is looked up anew after the reload, so what is found there was stored with the
    // part.
    EXPECT_EQ(emboss->FindAttribute<QoxToolBodyCacheAttribute>()->GetDataStack().size(), 1u);
  }
}

TEST(Emboss, TakesAwayTheColourOfTheFaceUnderItWhenItsStyleIsEmpty) {
  TestPart part;
  const auto block = Block(part);
  // Two pads are stacked here, 4 by 4 and then 1 by 1, each 0.2 high. They add 3.2 and 0.2 to the
  // volume and five faces each, which makes 16 faces.
  Emboss(part, block, Rectangle(part, {1, 1}, {5, 5}, Level(2.1)));
  const ZuGePoint3d gold{3, 3, 2.2};
  ASSERT_THAT(ColoredFaces(block), testing::ElementsAre(gold));
  // A second emboss on the gold face, whose bottom would come out gold too.
  const auto second = Emboss(part, block, Rectangle(part, {2, 2}, {3, 3}, Level(2.3)));
  second->GetState<QoxString>(kBottomStyle)->SetValue(L"");
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_THAT(ColoredFaces(block), testing::UnorderedElementsAre(gold));
  EXPECT_TRUE(IsStableSolid(part, block, {200 + 16 * 0.2 + 0.2, 16}));
}

TEST(Emboss, IsRepeatedByAPatternWithOrWithoutItsCache) {
  // Three pads of 2 by 2, 0.2 high, at x = 1, 4 and 7.
  const std::vector placements{ZuGeMatrix3d::translation({3, 0, 0}),
                               ZuGeMatrix3d::translation({6, 0, 0})};
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached);
    TestPart part;
    const auto block = Block(part);
    const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 3}, Level(2.1)));
    QoxPattern::Add(part.Part(), {emboss}, placements, block);
    // Adding the pattern leaves a cache attribute on the emboss. Destroying it makes the pattern
    // do without, and the solid must be the same either way.
    if (!cached) Zmo::Destroy(emboss->FindAttribute<QoxToolBodyCacheAttribute>());
    // The counter is shared by the patterns and keeps running, so only its growth counts: one hit
    // for each of the two placements, and none without a cache.
    const size_t hits = QoxPattern::cache_hits;
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    EXPECT_EQ(QoxPattern::cache_hits - hits, cached ? 2u : 0u);
    EXPECT_TRUE(IsStableSolid(part, block, {200 + 3 * 0.8, 6 + 3 * 5}));
    for (const double x : {2.0, 5.0, 8.0})
      EXPECT_TRUE(solids::FaceAt(block->GetModelerBody(), {x, 2, 2.2}));
  }
}

TEST(Emboss, FollowsTheFaceRoundAHoleOnlyFromTheBirthdayThatBroughtIt) {
  // A bore of radius 0.5 through the block, under a pad of 4 by 4 that is 0.2 high.
  const double bore = pi * 0.25;
  // The bore takes 2 * pi / 4 from the block. With birthday 17 the pad adds 0.2 over its full 16,
  // hole included, and from 18 it leaves the hole open and adds 0.2 over 16 - pi / 4.
  for (const auto& [birthday, pad] : {std::pair{17u, 16.0}, {18u, 16 - bore}}) {
    TestPart part;
    const auto block = Block(part);
    part.Combine(block, {part.Cylinder({3, 3, -1}, 0.5, 4)}, kCut);
    const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {5, 5}, Level(2.1)));
    emboss->SetBirthday(birthday);
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    EXPECT_TRUE(IsStableSolid(part, block, {200 - 2 * bore + 0.2 * pad})) << birthday;
  }
}

TEST(Emboss, CapsBothWaysWhereThePlaneCutsTheBody) {
  TestPart part;
  const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
  // The plane is 1.9 from the axis, while the wall is 2 away at the middle of the profile and 1.73
  // at its sides. The flat therefore removes material in the middle and adds some at the sides,
  // which needs both directions. The strip under the profile is replaced by a rectangle 2 wide and
  // 1.9 high.
  Emboss(part, rod, Rectangle(part, {-1, 0}, {1, 1}, Tangent(1, 1.9)),
         {.cap = true, .both_sides = true});
  EXPECT_TRUE(IsStableSolid(part, rod, 16 * pi + 2 * 1.9 - (std::sqrt(3) + 4 * std::asin(0.5))));
}

TEST(Emboss, WrapsRoundACylinderAlsoAcrossItsSeam) {
  for (const double angle : {0.0, 0.3, pi / 2, pi}) {
    // Three units of length on a radius of 2 cover 1.5 radians. Raised to 2.2 they add 0.75 *
    // (4.84 - 4) = 0.63, and sunk to 1.8 they remove 0.75 * (4 - 3.24) = 0.57. Turning the sketch
    // round the axis must not change either figure.
    for (const auto& [operation, change] : {std::pair{kJoin, 0.63}, {kCut, -0.57}}) {
      TestPart part;
      const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
      const auto emboss = Emboss(part, rod, Rectangle(part, {-1.5, 0}, {1.5, 1}, Tangent(angle, 2)),
                                 {.operation = operation, .wrap = CurvedFace(rod)});
      EXPECT_TRUE(IsStableSolid(part, rod, {16 * pi + change, 8})) << angle << " " << change;
      EXPECT_EQ(DimensionsOf(emboss).size(), 1u);
    }
  }
}

TEST(Emboss, WrapsRightRoundACylinderAndFurther) {
  // One turn round the radius of 2 is 12.57 long. The cases stop just short of it, meet exactly,
  // overlap, and wind round more than twice. Where the ends overlap, the area counts once. The
  // helix is 30 long and 0.5 high, and climbs about 1.05 in a turn, so its windings stay apart.
  const double turn = 4 * pi;
  const struct {
    std::vector<ZuGePoint2d> corners;
    double area;  // that it covers
  } cases[] = {
      {{{0, 0}, {12.3, 0}, {12.3, 1}, {0, 1}}, 12.3},
      {{{0, 0}, {turn, 0}, {turn, 1}, {0, 1}}, turn},
      {{{-7, 0}, {7, 0}, {7, 1}, {-7, 1}}, turn},          // overlaps itself
      {{{-15, -1.5}, {15, 1}, {15, 1.5}, {-15, -1}}, 15},  // a helix
  };
  for (const auto& [corners, area] : cases) {
    // These are volumes for each unit of sketch area: (2.2 * 2.2 - 4) / 4 = 0.21 outwards and (4 -
    // 1.8 * 1.8) / 4 = 0.19 inwards.
    for (const auto& [operation, height] : {std::pair{kJoin, 0.21}, {kCut, -0.19}}) {
      TestPart part;
      const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
      Emboss(part, rod, sketches::Polygon(part.Part(), corners, Tangent(0.4, 2)),
             {.operation = operation, .wrap = CurvedFace(rod)});
      const SolidFigures figures(16 * pi + area * height, {}, 1e-5);
      EXPECT_TRUE(operation == kCut ? IsStableSolid(part, rod, figures) : HasFigures(rod, figures))
          << corners[1].x << " " << height;
    }
  }
}

TEST(Emboss, WrapsCurvesUnmirroredFromASketchThatStandsOff) {
  TestPart part;
  const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
  // Lengths count on the wall and not at the distance of the sketch: pi along x is a quarter turn
  // on the radius of 2, even though the plane stands 3 from the axis.
  const Sketch ring = sketches::Circle(part.Part(), {pi, 0.5}, 1, Tangent(0, 3));
  QoxSketchUtil::AddCircle(ring, {pi, 0.5}, 0.5);
  Emboss(part, rod, ring, {.wrap = CurvedFace(rod)});
  EXPECT_TRUE(IsStableSolid(part, rod, {16 * pi + 0.75 * pi * 0.2 * 1.05, {}, 1e-5}));
  // A quarter turn counterclockwise puts the ring at y = 2.2. Were it mirrored, it would sit on
  // the other side and y would end at 2, with the same volume.
  EXPECT_NEAR(obx::get_entity_box(rod->GetModelerBody()).max.y, 2.2, 1e-4);
}

TEST(Emboss, WrapsRoundACone) {
  TestPart part;
  const double sine = 0.6, cosine = 0.8;
  sketches::Extrude(sketches::Circle(part.Part(), {}, 6), 4, {.taper = -std::asin(sine)});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  const auto cone = part.Part()->GetStoredSolidBody();
  // The sketch's origin is 7.5 from the apex.
  const ZuGePlane tangent({4.5, 0, 2}, kY, ZuGeVector3d(-sine, 0, cosine));
  Emboss(part, cone, Rectangle(part, {-1.5, -0.5}, {1.5, 0.5}, tangent),
         {.wrap = CurvedFace(cone)});

  constexpr int kSteps = 100;
  double added = 0;
  for (int i = 0; i < kSteps; ++i)
    for (int j = 0; j < kSteps; ++j) {
      // The profile reaches from 7 to 8 along the slope from the apex, and the radius is the sine
      // times the distance from the apex. Midpoints of a grid of 100 by 100 stand in for the
      // integral.
      const double radius = sine * std::hypot(3 * (i + 0.5) / kSteps - 1.5, 7 + (j + 0.5) / kSteps);
      // Raising a small patch by t stretches it by 1 + t * cosine / radius. Summed up to 0.2, that
      // gives 0.2 + 0.02 * cosine / radius for each unit of area.
      added += 3.0 / (kSteps * kSteps) * (0.2 + 0.02 * cosine / radius);
    }
  EXPECT_TRUE(IsStableSolid(part, cone, {84 * pi + added, 8}));
}

TEST(Emboss, WrapsRightRoundAConeButNotOverItsApex) {
  TestPart part;
  const double sine = 0.28, cosine = 0.96;
  sketches::Extrude(sketches::Circle(part.Part(), {}, 2.8), 4.8, {.taper = -std::asin(sine)});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  const auto cone = part.Part()->GetStoredSolidBody();
  // A frustum 4.8 high whose radius falls from 2.8 to 1.4.
  const double volume = pi * 4.8 * (2.8 * 2.8 + 2.8 * 1.4 + 1.4 * 1.4) / 3;
  // The sketch's origin is at the apex, 10 from the base. Unrolled, a turn is 101 degrees.
  const ZuGePlane tangent({0, 0, 9.6}, kY, ZuGeVector3d(-sine, 0, cosine));
  // The rectangle reaches from 1 beyond the apex to 16 below it, and so contains the point where
  // the unrolled cone has no single direction. The failed emboss leaves the cone usable for the
  // band below.
  EXPECT_TRUE(FailsWith(
      Emboss(part, cone, Rectangle(part, {-1, -16}, {1, 1}, tangent), {.wrap = CurvedFace(cone)}),
      0xE0390191));

  const Sketch band = QoxSketchUtil::NewSketch(part.Fragment(), tangent);
  const auto at = [](double radius, int side) {
    return ZuGePoint2d(side * radius * std::sin(1.0), -radius * std::cos(1.0));
  };
  // The band lies between 8 and 9 from the apex and spans two radians, or 115 degrees, more than
  // the 101 of a turn. Its ends overlap, so it has to come out as one closed ring.
  for (const double radius : {8, 9}) QoxSketchUtil::AddArc(band, {}, at(radius, -1), at(radius, 1));
  for (const int side : {-1, 1}) QoxSketchUtil::AddLines(band, {at(8, side), at(9, side)});
  Emboss(part, cone, band, {.wrap = CurvedFace(cone)});
  // The ring's volume is its section, 1 by 0.2, times the path of the section's centre. That
  // centre is 8.5 along the slope and 0.1 off it, at a radius of 8.5 * sine + 0.1 * cosine.
  EXPECT_TRUE(HasFigures(cone, {volume + 2 * pi * (8.5 * sine + 0.1 * cosine) * 0.2, {}, 1e-5}));
}

TEST(Emboss, WrapsInsideABore) {
  TestPart part;
  const auto block = part.Box({-4, -4, 0}, {4, 4, 4});
  part.Combine(block, {part.Cylinder({0, 0, -1}, 2, 6)}, kCut);
  // The normal of this sketch points from the axis into the material. Inside a bore a raised pad
  // grows towards the axis, from radius 2 to 1.8, so joining adds 0.57 here, the amount that a cut
  // removes from a rod.
  Emboss(part, block, Rectangle(part, {-1.5, 0}, {1.5, 1}, Tangent(0, 2)),
         {.along_normal = true, .wrap = CurvedFace(block)});
  EXPECT_TRUE(IsStableSolid(part, block, {256 - 16 * pi + 0.57, 12}));
}

TEST(Emboss, FollowsTheSurfaceRoundHolesOverStepsAndUpToItsEdges) {
  const struct {
    ObxBODY recess;
    ZuGePoint2d low, high;
    double volume;
  } cases[] = {
      {solids::Cylinder({5, 5, -1}, 1, 5), {3, 3}, {7, 7}, 200 - 2 * pi + 0.2 * (16 - pi)},
      {solids::Cylinder({5, 5, 1}, 1, 5), {3, 3}, {7, 7}, 200 - pi + 0.2 * (16 - pi)},
      {solids::Box({5, -1, 1.9}, {11, 11, 3}), {4, 3}, {6, 7}, 195 + 0.2 * 8},
      {solids::Box({5, -1, 1.9}, {11, 11, 3}), {0, 0}, {3, 10}, 195 + 0.2 * 30},
  };
  for (const auto& [recess, low, high, volume] : cases) {
    TestPart part;
    const auto block = Block(part);
    part.Combine(block, {part.Import(recess)}, kCut);
    Emboss(part, block, Rectangle(part, low, high, Level(2)));
    EXPECT_TRUE(HasFigures(block, volume));
  }
}

TEST(Emboss, RunsFromAFlatOntoItsFillet) {
  for (const auto& [operation, radius] : {std::pair{kJoin, 2.2}, {kCut, 1.8}}) {
    TestPart part;
    const Sketch outline = sketches::SketchAt(part.Part());
    // The section is a 2 by 4 rectangle with a quarter disc of radius 2 on it, 8 + pi in area,
    // extruded by 4. The sketch touches it at x = 2, where the flat passes into the arc, with half
    // of the profile on either.
    QoxSketchUtil::AddLines(outline, {{0, 2}, {0, -4}, {2, -4}, {2, 0}});
    QoxSketchUtil::AddArc(outline, {0, 0}, {2, 0}, {0, 2});
    sketches::Extrude(outline, 4);
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    const auto body = part.Part()->GetStoredSolidBody();
    Emboss(part, body, Rectangle(part, {-1, 0}, {1, 1}, Tangent(0, 2)), {operation});
    // Over the flat the section is 1 wide and r deep, and over the arc it is half the strip of a
    // disc. Both move by the same 0.2, so one radius serves for the two.
    const auto strip = [](double r) {
      return r + (std::sqrt(r * r - 1) + r * r * std::asin(1 / r)) / 2;
    };
    EXPECT_TRUE(IsStableSolid(part, body, 32 + 4 * pi + strip(radius) - strip(2)));
  }
}

TEST(Emboss, CapsWithoutMergingFacesThatWereApart) {
  TestPart part;
  const ObxBODY halves = solids::Box({0, 0, 0}, {5, 10, 2});
  // The boolean leaves its result in halves. Unmerged, the two boxes keep five faces each, and the
  // pad brings the ten to fifteen. Had the emboss merged faces that were apart before it, fewer
  // would remain.
  ASSERT_TRUE(solids::Ok(obx::boolean(solids::Box({5, 0, 0}, {10, 10, 2}), halves,
                                      ObxBooleanType::kUnite, {.merge_faces = false})));
  const auto block = part.Import(halves);
  Emboss(part, block, Rectangle(part, {1, 1}, {3, 3}, Level(3)), {.cap = true});
  EXPECT_TRUE(IsStableSolid(part, block, {204, 15}));
}

TEST(Emboss, LeavesItsToolInTheCacheAndNoDimensionsAfterAFailure) {
  TestPart part;
  const auto block = Block(part);
  const Sketch sketch = Rectangle(part, {1, 1}, {3, 4}, Level(2.1));
  const auto emboss = Emboss(part, block, sketch, {kCut});
  const auto cache = Zmo::New<QoxToolBodyCacheAttribute>(emboss, emboss);
  // Two full recomputes have to leave one entry and not two, so the stack is replaced and does not
  // grow.
  for (int pass = 0; pass < 2; ++pass) ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
  ASSERT_EQ(cache->GetDataStack().size(), 1u);
  EXPECT_TRUE(solids::IsSolid(cache->GetDataStack()[0].body, 1.2, 6));
  EXPECT_EQ(cache->GetDataStack()[0].operation, kCut);

  // Pulled to (0.5, 2), the corner makes the side from (3, 1) cross the side at x = 1, and the
  // profile intersects itself. The emboss must then fail, drop its dimensions and give back the
  // plain block.
  QoxSketchUtil::PointAt(sketch, {3, 4})->SetPosition({0.5, 2});
  (void)part.Recompute();
  EXPECT_TRUE(FailsWith(emboss, 0xE00403CA));
  EXPECT_TRUE(DimensionsOf(emboss).empty());
  EXPECT_TRUE(HasFigures(block, {200, 6}));
}

TEST(Emboss, RefusesAnOpenProfileToWrapAndASecondBody) {
  TestPart part;
  const auto block = Block(part), other = part.Box({20, 0, 0}, {21, 1, 1});
  const Sketch open = sketches::SketchAt(part.Part(), 2);
  QoxSketchUtil::AddLines(open, {{1, 1}, {3, 1}, {3, 3}});
  const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2)),
                             {.wrap = solids::FaceAt(block->GetModelerBody(), {5, 5, 2})});
  emboss->SetState(kProfiles, sketches::PathOf(open));
  (void)part.RecomputeAll();
  EXPECT_TRUE(FailsWith(emboss, 0xE00403C9));

  // The profile is still the open one at this point, so the code shows that a second body is
  // reported ahead of it.
  emboss->SetState(kBody, part.Matched({block, other}));
  (void)part.RecomputeAll();
  EXPECT_TRUE(FailsWith(emboss, 0xE0040437));
}

TEST(Emboss, KeepsAReferenceToOneOfItsEdgesThroughEditsAndReloads) {
  TestPart part;
  const auto block = Block(part);
  const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2)));
  // One edge is the upper rim along y = 1 and the other a vertical corner from 2 to 2.2. After the
  // depth becomes 1, the rim moves up to 3 and the middle of the corner to 2.5, and both
  // references have to follow in their original order.
  const auto edges =
      part.New<QoxEdgeSet>(std::vector{solids::EdgeAt(block->GetModelerBody(), {2, 1, 2.2}),
                                       solids::EdgeAt(block->GetModelerBody(), {3, 4, 2.1})});
  part.SaveAndReload();
  emboss->GetState<QoxReal>(kDepth)->EditValue(1);
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  std::vector<ZuGePoint3d> middles;
  for (const auto& list : edges->GetEdgeLists())
    for (const ObxEDGE& edge : list) middles.push_back(solids::Middle(edge));
  EXPECT_THAT(middles, testing::ElementsAre(ZuGePoint3d(2, 1, 3), ZuGePoint3d(3, 4, 2.5)));
}

TEST(Emboss, FollowsASphere) {
  TestPart part;
  const auto ball = part.Import(solids::Sphere({0, 0, 2}, 2));
  Emboss(part, ball, sketches::Circle(part.Part(), {}, 1, Tangent(2, 2)), {kCut});
  // Of a ball, within 1 of an axis, on one side.
  const auto core = [](double r) { return 2 * pi / 3 * (r * r * r - std::pow(r * r - 1, 1.5)); };
  EXPECT_TRUE(IsStableSolid(part, ball, {32 * pi / 3 - core(2) + core(1.8), 3, 1e-5}));
}

TEST(Emboss, NamesItsFacesSoThatReferencesOutliveAnEdit) {
  for (const int mode : {0, 1, 2}) {
    TestPart part;
    const auto rod = part.Cylinder({0, 0, 0}, 2, 4);
    const Sketch sketch = Rectangle(part, {-0.8, 0}, {-0.2, 1}, Tangent(0, 2.1));
    QoxSketchUtil::AddCircle(sketch, {0.5, 0.5}, 0.3);
    const auto emboss = Emboss(part, rod, sketch,
                               {.cap = mode == 1, .wrap = mode == 2 ? CurvedFace(rod) : ObxFACE()});
    ASSERT_TRUE(solids::Ok(part.Result())) << mode;
    const std::vector<ObxFACE> faces = obx::get_all_faces(rod->GetModelerBody());
    // Three faces of the rod, five of the rectangular pad and two of the round one. The picks thus
    // cover untouched faces as well as new ones.
    ASSERT_EQ(faces.size(), 10u) << mode;
    std::vector<std::pair<ZmoRef<QoxFace>, ZuGePoint3d>> picks;
    for (const ObxFACE& face : faces)
      picks.emplace_back(part.New<QoxFace>(face), solids::Middle(face));

    // Depth and taper change together, but by little enough that no middle moves by 0.05. A
    // reference that jumped to another face would be caught by the distance, and one that split or
    // got lost by the size.
    emboss->GetState<QoxReal>(kDepth)->EditValue(0.22);
    emboss->GetState<QoxReal>(kTaper)->EditValue(0.02);
    EXPECT_TRUE(solids::Ok(part.Recompute()));
    for (const auto& [pick, middle] : picks) {
      ASSERT_EQ(pick->GetFace().size(), 1u) << mode;
      EXPECT_LT(solids::Middle(pick->GetFace()[0]).distanceTo(middle), 0.05) << mode;
    }
  }
}

TEST(Emboss, FailsAndLeavesTheBody) {
  // The first two profiles overhang the block by 0.1. Then comes a sketch 0.5 above the top,
  // further than the depth of 0.2, and two that go up and away from the block. The last has a
  // taper that would lay the walls flat.
  const struct {
    ZuGePoint2d high;
    double z;
    Options options;
    uint32_t code;
  } cases[] = {
      {{10.1, 4}, 2.1, {}, kBeyondBody},
      {{10.1, 4}, 3, {.cap = true}, kBeyondBody},
      {{3, 4}, 2.5, {}, kMissesBody},
      {{3, 4}, 2.1, {.along_normal = true}, kMissesBody},
      {{3, 4}, 3, {.cap = true, .along_normal = true}, 0xE01200A3},
      {{3, 4}, 2.1, {.taper = -pi / 2}, 0xE0040403},
  };
  for (const auto& [high, z, options, code] : cases) {
    TestPart part;
    const auto block = Block(part);
    EXPECT_TRUE(
        FailsWith(Emboss(part, block, Rectangle(part, {1, 1}, high, Level(z)), options), code));
    EXPECT_TRUE(HasFigures(block, {200, 6}));
  }
}

TEST(Emboss, FailsAndLeavesTheBodyWhenItsBooleanFails) {
  TestPart part;
  const auto block = Block(part);
  const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2.1)));
  const auto cache = Zmo::New<QoxToolBodyCacheAttribute>(emboss, emboss);
  // The boolean is the last operation of the compute that can make it fail.
  emboss->MarkEdited();
  const uint64_t before = obx::operation_count();
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  // One undisturbed recompute gives the number of kernel operations. The loop then makes the last
  // one fail, then the one before it, and so on, passing over those whose failure the emboss
  // survives, until it is comatose. The assertion ends the search if no operation is left.
  for (uint64_t failing = obx::operation_count() - before; !emboss->IsComatose(); --failing) {
    ASSERT_GT(failing, 0u);
    emboss->MarkEdited();
    // The fault lasts for one turn of the loop, so the full recompute after it runs undisturbed
    // and can show that the feature recovers.
    const ObxInjectedFault fault(failing);
    (void)part.Recompute();
  }
  ASSERT_EQ(cache->GetDataStack().size(), 1u);
  // The tool was finished before the boolean, so it stays in the cache although the body was left
  // alone.
  EXPECT_TRUE(cache->GetDataStack()[0].body);
  EXPECT_TRUE(FailsWith(emboss, obx::kOperationFailed));
  EXPECT_TRUE(WyxHospital::HasDiagnosis<QoxDiagFeatureModelingFailure>(emboss));
  EXPECT_TRUE(HasFigures(block, {200, 6}));
  EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
  EXPECT_TRUE(IsStableSolid(part, block, {201.2, 11}));
}

TEST(Emboss, RefusesWhatItCannotWrap) {
  TestPart part;
  const auto ball = part.Import(solids::Sphere({0, 0, 2}, 2)), rod = part.Cylinder({0, 0, 0}, 2, 4);
  const auto wrap = [&](const ZmoRef<QoxBody>& body, double length, const ZuGePlane& plane,
                        Options options) {
    return Emboss(part, body, Rectangle(part, {0, 0}, {length, 1}, plane), options);
  };
  // The refusals come from a sphere, from a plane square to the rod's axis, from a length of some
  // 800 turns and from a cut of 3 into a radius of 2. The last one takes its face from another
  // body.
  EXPECT_TRUE(FailsWith(wrap(ball, 1, Tangent(0, 2), {.wrap = CurvedFace(ball)}), 0xE00403FF));
  EXPECT_TRUE(FailsWith(wrap(rod, 1, Level(5), {.wrap = CurvedFace(rod)}), 0xE00403FE));
  EXPECT_TRUE(FailsWith(wrap(rod, 1e4, Tangent(0, 2), {.wrap = CurvedFace(rod)}), 0xE0390191));
  EXPECT_TRUE(FailsWith(
      wrap(rod, 1, Tangent(0, 2), {.operation = kCut, .depth = 3, .wrap = CurvedFace(rod)}),
      0xE01200A2));
  EXPECT_TRUE(wrap(rod, 1, Tangent(0, 2), {.wrap = CurvedFace(ball)})->IsComatose());
  // The rod went through several failures, and its volume and three faces still have to be those
  // it began with.
  EXPECT_TRUE(HasFigures(rod, {16 * pi, 3}));
}

// The loops that the bottoms of an emboss on the block name, one for each bottom.
std::vector<uint32_t> LoopsOfBottoms(const ZmoRef<QoxFeature>& emboss,
                                     const ZmoRef<QoxBody>& block) {
  std::vector<uint32_t> loops;
  for (const ObxFACE& face : FqxEmbossNameUtil::GetBottomFaces(
           block->GetModelerBody(), FqxFeatureIdentifier::OfNode(emboss->GetNodeId())))
    loops.push_back(FqxNameUtil::GetName(face)->gen_tag.profile_number);
  // Sorted so that two calls can be compared, whatever order the faces come in.
  std::ranges::sort(loops);
  return loops;
}

TEST(Emboss, NamesItsBottomsByTheTaggingSchemeThatItStored) {
  // Capped, today's scheme tells the bottoms of two profiles apart by their loops; a document of
  // the first scheme named them alike, and keeps those names.
  for (const uint32_t revision : {0u, 39u}) {
    // Revision 0 here stands for leaving the feature as it was made, and 39 makes it look like one
    // from an old document, which also held a plain body instead of a matched one.
    TestPart part;
    const auto block = Block(part);
    const Sketch sketch = Rectangle(part, {1, 1}, {3, 4}, Level(2.1));
    QoxSketchUtil::AddCircle(sketch, {7, 7}, 1);
    const auto emboss = Emboss(part, block, sketch, {.cap = true});
    if (revision) {
      emboss->SetState(kBody, block);
      emboss->SetRevision(revision);
    }
    part.SaveAndReload();
    // The caps at 2.1 are 0.1 high over areas of 6 and pi. Six faces of the block, five of the
    // rectangular pad and two of the round one make 13.
    ASSERT_TRUE(IsStableSolid(part, block, {200 + 0.1 * (6 + pi), 13})) << revision;
    const std::vector<uint32_t> loops = LoopsOfBottoms(emboss, block);
    ASSERT_EQ(loops.size(), 2u) << revision;
    if (revision)
      EXPECT_THAT(loops, testing::Each(0u));
    else
      EXPECT_NE(loops[0], loops[1]);
    EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
    // The full recompute names the bottoms anew. Equal loops show that it went by the stored
    // scheme and did not switch an old document to today's.
    EXPECT_EQ(LoopsOfBottoms(emboss, block), loops) << revision;
  }
}

TEST(Emboss, UpgradesOldDocumentsAndRefusesTheOldest) {
  TestPart part;
  const auto block = Block(part);
  const auto emboss = Emboss(part, block, Rectangle(part, {1, 1}, {3, 4}, Level(2.1)));
  // The rename is entered in the part before saving. The style state is then emptied, so the new
  // name found after loading was supplied by the upgrade and passed through the rename.
  QoxRenderStyles::SetMigratedStyleName(part.Part(), L"Gold", L"Polished Gold");
  emboss->SetState(kBody, block);
  emboss->SetNullState(kNoBottomColor);
  emboss->SetNullState(kBottomStyle);
  emboss->SetRevision(39);
  part.SaveAndReload();
  EXPECT_EQ(emboss->GetState<QoxString>(kBottomStyle)->GetValue(), L"Polished Gold");
  EXPECT_FALSE(emboss->GetState<QoxBool>(kNoBottomColor)->GetValue());
  EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(emboss, kTaggingKey, 4), 0u);
  EXPECT_TRUE(IsStableSolid(part, block, {201.2, 11}));

  // One revision further back is refused on opening, which makes 39 the oldest that loads. The
  // part is closed first, so that the call reads the saved document.
  emboss->SetRevision(38);
  part.Save();
  part.Close();
  NlxDocument* document = nullptr;
  EXPECT_THAT(NlxDocument::Open(part.Path(), document).Text(), testing::HasSubstr(L"ECO.014"));
}

}  // namespace
