#include "module/features/loft/loft.h"

#include <cmath>
#include <numbers>

#include <functional>

#include "platform/kernel/boolean.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/proximity.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxLoft;
using std::numbers::pi;

ZmoRef<QoxLoftWire> Section(TestPart& part, const sketches::Sketch& sketch) {
  return part.New<QoxLoftWire>(sketches::ProfileOf(sketch)->GetMembersOf<QoxWire>().at(0));
}
ZmoRef<QoxLoftWire> Square(TestPart& part, double half, double z) {
  return Section(part, sketches::Rectangle(part.Part(), {-half, -half}, {half, half},
                                           ZuGePlane({0, 0, z}, {0, 0, 1})));
}
ZmoRef<QoxLoftWire> Circle(TestPart& part, double radius, double z) {
  return Section(part,
                 sketches::Circle(part.Part(), {0, 0}, radius, ZuGePlane({0, 0, z}, {0, 0, 1})));
}

// A wire of a path in the plane y = 0, the sketch's (u, v) being (x, z).
ZmoRef<QoxLoftWire> Path(TestPart& part, const std::function<void(const sketches::Sketch&)>& draw) {
  const auto sketch = QoxSketchUtil::NewSketch(
      part.Part()->GetFragment(),
      ZuGePlane(ZuGePoint3d{0, 0, 0}, ZuGeVector3d{1, 0, 0}, ZuGeVector3d{0, 0, 1}));
  draw(sketch);
  return part.New<QoxLoftWire>(sketches::PathOf(sketch)->GetMembersOf<QoxWire>().at(0));
}
ZmoRef<QoxLoftWire> Line(TestPart& part, ZuGePoint2d from, ZuGePoint2d to) {
  return Path(part, [&](const auto& sketch) { QoxSketchUtil::AddLines(sketch, {from, to}); });
}

// The area of the slice of a solid by the plane z = height.
double SliceArea(const ObxBODY& body, double height) {
  const ObxBODY below = solids::Copy(body);
  EXPECT_TRUE(obx::subtract(solids::Box({-10, -10, height}, {10, 10, 20}), below).Succeeded());
  const ObxFACE face = obx::find_face_at_point(below, {0, 0, height});
  return face ? solids::Area(face) : 0;
}

struct Loft {
  std::vector<ZmoRef<QoxLoftWire>> sections;
  std::vector<ZmoRef<QoxLoftWire>> guides;
  QoxLoftType type = QoxLoftType::kRails;
  std::vector<ZmoRef<QoxAreaLoftPoint>> stations;
  QoxOperation operation = QoxOperation::kNewBody;
  QoxBodies bodies;
  ZmoRef<QoxBody> surface;
  bool closed = false;
  std::vector<std::vector<ZuGePoint3d>> chains;
};

ZmoRef<QoxFeature> AddLoft(TestPart& part, const Loft& loft) {
  QoxStates states(14);
  states[kSections] = part.New<QoxLoftWireSet>(loft.sections);
  states[kOperation] = part.New<QoxOperationEnum>(loft.operation);
  states[kClosed] = part.New<QoxBool>(loft.closed);
  states[kSurfaceOutput] = loft.surface;
  states[kFlag9] = part.New<QoxBool>(false);
  states[kType] = part.New<QoxLoftTypeEnum>(loft.type);
  if (!loft.guides.empty()) states[kRails] = part.New<QoxLoftWireSet>(loft.guides);
  if (!loft.stations.empty()) states[kAreaPoints] = part.New<QoxAreaLoftPointSet>(loft.stations);
  states[kDimensions] = part.New<QoxFeatureDimInfoState>();
  states[kBodies] = part.New<QoxBodyStateSet>(loft.bodies);
  if (!loft.chains.empty()) {
    QoxStates chains;
    for (const auto& chain : loft.chains) {
      QoxStates points;
      for (const ZuGePoint3d& point : chain) points.push_back(part.New<QoxPoint3>(point));
      chains.push_back(part.New<QoxStateSet>(points));
    }
    states[kCurvePoints] = part.New<QoxCurvePointSet>(chains);
  }
  return part.Add(g_guid, states);
}

TEST(Loft, BlendsTwoSquaresIntoAFrustumOrJoinsItToABody) {
  for (const bool joins : {false, true}) {
    TestPart part;
    const auto body = joins ? part.Box({-2, -2, -1}, {2, 2, 0}) : part.New<QoxBody>();
    AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                   .operation = joins ? QoxOperation::kJoin : QoxOperation::kNewBody,
                   .bodies = {body}});
    EXPECT_TRUE(IsStableSolid(part, body, {joins ? 44.0 : 28.0, joins ? 10u : 6u}));
  }
}

TEST(Loft, SweepsItsSectionsAlongACentreLine) {
  // Two squares along the straight line between their centres: the frustum of the plain loft.
  TestPart part;
  const auto body = part.New<QoxBody>();
  AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                 .guides = {Line(part, {0, 0}, {0, 3})},
                 .type = QoxLoftType::kCentreLine,
                 .bodies = {body}});
  EXPECT_TRUE(IsStableSolid(part, body, {28, 6}));
  // A centre line that ends short of the second section cannot carry it.
  const auto short_one = part.New<QoxBody>();
  AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                 .guides = {Line(part, {0, 0}, {0, 3}), Line(part, {1, 0}, {1, 3})},
                 .type = QoxLoftType::kCentreLine,
                 .bodies = {short_one}});
  EXPECT_FALSE(part.Result().Succeeded());
  EXPECT_TRUE(short_one->IsNull());
}

TEST(Loft, GivesItsSectionsTheAreasOfItsStations) {
  // Two 2x2 squares 4 apart, a station of area 9 half way (by parameter), and one at 3 (by
  // distance) that halves the section before it, the 3x3 one: the slices there have those areas.
  TestPart part;
  const auto body = part.New<QoxBody>();
  using Values = QoxAreaLoftPoint::Values;
  const auto loft =
      AddLoft(part, {.sections = {Square(part, 1, 0), Square(part, 1, 4)},
                     .guides = {Line(part, {0, 0}, {0, 4})},
                     .type = QoxLoftType::kArea,
                     .stations = {part.New<QoxAreaLoftPoint>(Values{.parameter = 0.5, .area = 9}),
                                  part.New<QoxAreaLoftPoint>(Values{.distance = 3,
                                                                    .scale = 0.5,
                                                                    .location_by_parameter = false,
                                                                    .size_by_area = false})},
                     .bodies = {body}});
  ASSERT_TRUE(part.Result().Succeeded());
  const ObxBODY solid = body->GetModelerBody();
  EXPECT_NEAR(SliceArea(solid, 2), 9, 1e-4);
  EXPECT_NEAR(SliceArea(solid, 3), 2.25, 1e-4);
  EXPECT_NEAR(SliceArea(solid, 4), 4, 1e-4);
  // The text of each station stands off its point by 2 sqrt(A / pi) / sqrt(3) along x and y, by 8
  // when the station gives no area.
  const auto dimensions = loft->GetState<QoxFeatureDimInfoState>(kDimensions)->GetFeatureDimInfo();
  ASSERT_EQ(dimensions.size(), 2u);
  const double offset = 2 * std::sqrt(9 / pi) / std::sqrt(3.0);
  EXPECT_TRUE(dimensions[0].points.at(0).isEqualTo({offset, offset, 2}));
  EXPECT_TRUE(dimensions[0].points.at(1).isEqualTo({0, 0, 2}));
  EXPECT_TRUE(dimensions[1].points.at(0).isEqualTo({8, 8, 3}));
  part.SaveAndReload();
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  EXPECT_NEAR(SliceArea(body->GetModelerBody(), 2), 9, 1e-4);
  EXPECT_TRUE(solids::IsValid(body->GetModelerBody()));
}

TEST(Loft, MakesASurfaceThatFacesOutWhenTheFirstSectionRunsAnticlockwise) {
  TestPart part;
  const auto surface = part.New<QoxBody>(Gyx::BodyType::kSurface);
  AddLoft(part, {.sections = {Circle(part, 2, 0), Circle(part, 1, 3)},
                 .operation = QoxOperation::kSurface,
                 .surface = surface});
  EXPECT_TRUE(IsStableSheet(part, surface, {3 * pi * std::sqrt(10.0), 1}));
  const ZuGePoint3d on_side{1.5, 0, 1.5};
  const ObxFACE side = obx::find_face_at_point(surface->GetModelerBody(), on_side);
  ASSERT_TRUE(side);
  EXPECT_GT(obx::face_normal(side, on_side).dotProduct({3, 0, 1}), 0.9 * std::sqrt(10.0));
}

TEST(Loft, LeavesTheEndsOfASurfaceOpenAndCapsThoseOfASolid) {
  // The squares 4 x 4 at z = 0 and 2 x 2 at z = 3, closed sections both. As a surface: the four
  // sides alone, trapezoids of mean width 3 and slant height √10, and no caps. As a new body or
  // joined to nothing else: the frustum, 28 with 6 faces.
  for (const QoxOperation operation : {QoxOperation::kSurface, QoxOperation::kNewBody}) {
    TestPart part;
    const bool is_surface = operation == QoxOperation::kSurface;
    const auto body =
        part.New<QoxBody>(is_surface ? Gyx::BodyType::kSurface : Gyx::BodyType::kSolid);
    Loft loft{.sections = {Square(part, 2, 0), Square(part, 1, 3)}, .operation = operation};
    if (is_surface)
      loft.surface = body;
    else
      loft.bodies = {body};
    AddLoft(part, loft);
    ASSERT_TRUE(part.Result().Succeeded()) << std::hex << part.Result().Code();
    if (is_surface)
      EXPECT_TRUE(IsStableSheet(part, body, {12 * std::sqrt(10.0), 4}));
    else
      EXPECT_TRUE(IsStableSolid(part, body, {28, 6}));
  }
}

TEST(Loft, SaysWhyItCannot) {
  TestPart part;
  const auto body = part.New<QoxBody>();
  EXPECT_TRUE(FailsWith(AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                                       .bodies = {body},
                                       .closed = true}),
                        0xE00403E9));
  EXPECT_TRUE(
      FailsWith(AddLoft(part, {.sections = {Square(part, 2, 0)}, .bodies = {body}}), 0xE00403E0));
  EXPECT_TRUE(
      FailsWith(AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)}}), 0xE00403E1));
  const auto two = part.Box({5, 5, 5}, {6, 6, 6});
  AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                 .operation = QoxOperation::kJoin,
                 .bodies = {body, two}});
  EXPECT_EQ(part.Result().Code(), 0xE0040437);
  EXPECT_TRUE(body->IsNull());
  // A rail is never left out: one that misses the sections, or runs past the last, cannot be met,
  // and neither can a second that does so beside one that can.
  for (const auto& rails :
       {std::vector{Line(part, {5, 0}, {5, 3})}, std::vector{Line(part, {2, 0}, {1, 4})},
        std::vector{Line(part, {2, 0}, {1, 3}), Line(part, {-2, 0}, {-1, 4})}}) {
    AddLoft(
        part,
        {.sections = {Square(part, 2, 0), Square(part, 1, 3)}, .guides = rails, .bodies = {body}});
    EXPECT_EQ(part.Result().Code(), 0xE0120A07);
    EXPECT_TRUE(body->IsNull());
  }
}

TEST(Loft, GrowsItsSectionsToMeetARail) {
  // The rail bows out from the middle of the big square's side at x = 2 to that of the small one's
  // at x = 1, on a circle about (-4.5, 0, -0.5): the loft passes through it and keeps its ends.
  // Each slice is a square of half-width x(z) = -4.5 + sqrt(42.5 - (z + 0.5)^2), so the volume is
  // the integral of (2 x(z))^2 over z from 0 to 3: 33.18265, against 28 for the plain frustum.
  TestPart part;
  const auto body = part.New<QoxBody>();
  const auto rail = Path(part, [](const auto& sketch) {
    QoxSketchUtil::AddArc(sketch, {-4.5, -0.5}, {2, 0}, {1, 3});
  });
  AddLoft(
      part,
      {.sections = {Square(part, 2, 0), Square(part, 1, 3)}, .guides = {rail}, .bodies = {body}});
  ASSERT_TRUE(part.Result().Succeeded()) << std::hex << part.Result().Code();
  const ObxBODY solid = body->GetModelerBody();
  EXPECT_TRUE(solids::IsValid(solid));
  const double volume = solids::Volume(solid);
  EXPECT_NEAR(volume, 33.18265, 1e-3);
  const double radius = std::hypot(6.5, 0.5);
  for (const double angle : {0.2, 0.35, 0.5}) {
    const ZuGePoint3d on_rail{-4.5 + radius * std::cos(angle), 0, -0.5 + radius * std::sin(angle)};
    const double start = std::atan2(0.5, 6.5), end = std::atan2(3.5, 5.5);
    if (angle < start || angle > end) continue;
    const auto nearest = obx::find_nearest_point_on_entity(solid, on_rail);
    ASSERT_TRUE(nearest);
    EXPECT_LT(nearest->distanceTo(on_rail), 1e-3) << angle;
  }
  EXPECT_NEAR(SliceArea(solid, 3), 4, 1e-4);
  part.SaveAndReload();
  ASSERT_TRUE(part.RecomputeAll().Succeeded());
  EXPECT_NEAR(solids::Volume(body->GetModelerBody()), volume, 1e-4);
}

// The volume of a loft whose slice at height z is a square of half-width `half(z)`, by Simpson's
// rule.
double VolumeOfSquares(const std::function<double(double)>& half, double height) {
  constexpr int kSteps = 2000;
  const double step = height / kSteps;
  double sum = 0;
  for (int i = 0; i <= kSteps; ++i) {
    const double weight = i == 0 || i == kSteps ? 1 : (i % 2 ? 4 : 2);
    sum += weight * std::pow(2 * half(i * step), 2);
  }
  return sum * step / 3;
}

TEST(Loft, StretchesItsSectionsToMeetEveryRail) {
  // The rail of the single-rail case, bowed out on the side x > 0, and on the other side either its
  // mirror image or the straight edge of the plain frustum.
  const auto bowed = [](double z) { return -4.5 + std::sqrt(42.5 - (z + 0.5) * (z + 0.5)); };
  const auto straight = [](double z) { return 2 - z / 3; };
  struct Case {
    bool mirrored;
    // Two rails across the line from each other scale the square evenly, so that it spans both:
    // its half-width is the mean of the rails' distances from the line.
    double volume;
  };
  for (const Case& c :
       {Case{true, VolumeOfSquares(bowed, 3)},
        Case{false, VolumeOfSquares([&](double z) { return (bowed(z) + straight(z)) / 2; }, 3)}}) {
    TestPart part;
    const auto body = part.New<QoxBody>();
    const auto right = Path(part, [](const auto& sketch) {
      QoxSketchUtil::AddArc(sketch, {-4.5, -0.5}, {2, 0}, {1, 3});
    });
    const auto left = c.mirrored
                          ? Path(part,
                                 [](const auto& sketch) {
                                   QoxSketchUtil::AddArc(sketch, {4.5, -0.5}, {-1, 3}, {-2, 0});
                                 })
                          : Line(part, {-2, 0}, {-1, 3});
    AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                   .guides = {right, left},
                   .bodies = {body}});
    ASSERT_TRUE(part.Result().Succeeded()) << c.mirrored << std::hex << part.Result().Code();
    const ObxBODY solid = body->GetModelerBody();
    EXPECT_TRUE(solids::IsValid(solid));
    EXPECT_NEAR(solids::Volume(solid), c.volume, 2e-3) << c.mirrored;
    for (const double z : {0.75, 1.5, 2.25}) {
      for (const ZuGePoint3d on_rail :
           {ZuGePoint3d(bowed(z), 0, z),
            ZuGePoint3d(-(c.mirrored ? bowed(z) : straight(z)), 0, z)}) {
        const auto nearest = obx::find_nearest_point_on_entity(solid, on_rail);
        ASSERT_TRUE(nearest);
        EXPECT_LT(nearest->distanceTo(on_rail), 1e-3) << c.mirrored << " " << z;
      }
    }
    part.SaveAndReload();
    ASSERT_TRUE(part.RecomputeAll().Succeeded());
    EXPECT_NEAR(solids::Volume(body->GetModelerBody()), c.volume, 2e-3);
  }
}

TEST(Loft, TakesThreeRailsAsOneStretchOfItsSections) {
  // The straight edges of the frustum's sides at x = 2, x = -2 and y = 2 leave it as it is: 28.
  TestPart part;
  const auto body = part.New<QoxBody>();
  const auto front = QoxSketchUtil::NewSketch(
      part.Part()->GetFragment(),
      ZuGePlane(ZuGePoint3d{0, 0, 0}, ZuGeVector3d{0, 1, 0}, ZuGeVector3d{0, 0, 1}));
  QoxSketchUtil::AddLines(front, {{2, 0}, {1, 3}});
  AddLoft(
      part,
      {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
       .guides = {Line(part, {2, 0}, {1, 3}), Line(part, {-2, 0}, {-1, 3}),
                  part.New<QoxLoftWire>(sketches::PathOf(front)->GetMembersOf<QoxWire>().at(0))},
       .bodies = {body}});
  ASSERT_TRUE(part.Result().Succeeded()) << std::hex << part.Result().Code();
  EXPECT_TRUE(solids::IsValid(body->GetModelerBody()));
  EXPECT_NEAR(solids::Volume(body->GetModelerBody()), 28, 2e-3);
}

TEST(Loft, RunsItsRailsIntoAPointAtTheEnd) {
  // A circle of radius 2 shrinking to the point (0, 0, 3) along a straight rail: the cone, 4 pi.
  TestPart part;
  const auto body = part.New<QoxBody>();
  const auto apex = part.New<QoxLoftWire>(part.New<QoxPoint3>(ZuGePoint3d(0, 0, 3)));
  AddLoft(part, {.sections = {Circle(part, 2, 0), apex},
                 .guides = {Line(part, {2, 0}, {0, 3})},
                 .bodies = {body}});
  ASSERT_TRUE(part.Result().Succeeded()) << std::hex << part.Result().Code();
  EXPECT_TRUE(solids::IsValid(body->GetModelerBody()));
  EXPECT_NEAR(solids::Volume(body->GetModelerBody()), 4 * pi, 2e-3);
  // A rail that does not reach the point cannot be followed.
  const auto other = part.New<QoxBody>();
  AddLoft(part, {.sections = {Circle(part, 2, 0),
                              part.New<QoxLoftWire>(part.New<QoxPoint3>(ZuGePoint3d(0, 0, 3)))},
                 .guides = {Line(part, {2, 0}, {0.5, 3})},
                 .bodies = {other}});
  EXPECT_EQ(part.Result().Code(), 0xE0120A07);
  EXPECT_TRUE(other->IsNull());
}

TEST(Loft, JoinsItsCurvePointsByEdgesOfItsSkin) {
  // Squares 4 x 4 at z = 0 and 2 x 2 at z = 3. Joined corner to corner they give the frustum, 28;
  // with each corner joined to the next one round, a quarter turn on, each slice is a square whose
  // corners lie r(t)^2 = 8 (1 - t)^2 + 2 t^2 from the axis: 3 * integral of 2 r^2 = 20.
  struct Case {
    std::vector<std::vector<ZuGePoint3d>> chains;
    double volume;
  };
  for (const Case& c : {
           Case{{{{2, 2, 0}, {1, 1, 3}}}, 28},
           Case{{{{2, 2, 0}, {-1, 1, 3}}}, 20},
           Case{{{{2, 2, 0}, {-1, 1, 3}}, {{-2, -2, 0}, {1, -1, 3}}}, 20},
           // A corner joined to the middle of a side: the side is split there, and so is the
           // big square's opposite edge, so that the two pair edge for edge.
           Case{{{{2, 2, 0}, {1, 0, 3}}}, -1},
       }) {
    TestPart part;
    const auto body = part.New<QoxBody>();
    AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                   .bodies = {body},
                   .chains = c.chains});
    ASSERT_TRUE(part.Result().Succeeded()) << c.volume << std::hex << part.Result().Code();
    const ObxBODY solid = body->GetModelerBody();
    EXPECT_TRUE(solids::IsValid(solid));
    if (c.volume > 0) {
      EXPECT_NEAR(solids::Volume(solid), c.volume, 1e-4);
    } else {
      EXPECT_GT(solids::Volume(solid), 20);
      EXPECT_LT(solids::Volume(solid), 28);
    }
    // Half way up, each chain's edge passes between its ends.
    for (const auto& chain : c.chains) {
      const ZuGePoint3d middle = chain[0] + (chain[1] - chain[0]) / 2;
      const auto nearest = obx::find_nearest_point_on_entity(solid, middle);
      ASSERT_TRUE(nearest);
      EXPECT_LT(nearest->distanceTo(middle), 1e-3);
    }
    part.SaveAndReload();
    ASSERT_TRUE(part.RecomputeAll().Succeeded());
    if (c.volume > 0) {
      EXPECT_NEAR(solids::Volume(body->GetModelerBody()), c.volume, 1e-4);
    }
  }

  // A point off its section, chains that cross each other, and a chain that is not of points.
  TestPart part;
  const auto body = part.New<QoxBody>();
  for (const auto& chains : std::vector<std::vector<std::vector<ZuGePoint3d>>>{
           {{{2, 2, 0}, {1, 1, 4}}},
           {{{2, 2, 0}, {1, 1, 3}}, {{-2, 2, 0}, {1, -1, 3}}, {{-2, -2, 0}, {-1, 1, 3}}}}) {
    AddLoft(
        part,
        {.sections = {Square(part, 2, 0), Square(part, 1, 3)}, .bodies = {body}, .chains = chains});
    EXPECT_EQ(part.Result().Code(), 0xE0120A09);
    EXPECT_TRUE(body->IsNull());
  }
  const auto feature = AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)},
                                      .bodies = {body},
                                      .chains = {{{2, 2, 0}, {1, 1, 3}}}});
  feature->SetState(kCurvePoints, part.New<QoxCurvePointSet>(QoxStates{Square(part, 1, 3)}));
  feature->MarkEdited();
  (void)part.Recompute();
  EXPECT_TRUE(FailsWith(feature, 0xE0390A10));
  EXPECT_TRUE(body->IsNull());
}

TEST(Loft, TakesSectionsOfA3dSketch) {
  // The 2 x 2 square at z = 3 drawn in a 3-D sketch: the frustum again, 28, with 6 faces.
  TestPart part;
  const auto body = part.New<QoxBody>();
  const auto sketch = QoxSketchUtil::NewSketch3d(part.Fragment());
  QoxSketchUtil::AddLines(sketch, {{-1, -1, 3}, {1, -1, 3}, {1, 1, 3}, {-1, 1, 3}, {-1, -1, 3}});
  const auto top = part.New<QoxLoftWire>(
      QoxProfileUtil::NewProfile(sketch)->GetWireSet()->GetMembersOf<QoxWire>().at(0));
  AddLoft(part, {.sections = {Square(part, 2, 0), top}, .bodies = {body}});
  ASSERT_TRUE(part.Result().Succeeded()) << std::hex << part.Result().Code();
  EXPECT_TRUE(IsStableSolid(part, body, {28, 6}));
}

TEST(Loft, AnswersForItsOperation) {
  TestPart part;
  const auto surface = part.New<QoxBody>(Gyx::BodyType::kSurface);
  const auto loft = AddLoft(part, {.sections = {Circle(part, 2, 0), Circle(part, 1, 3)},
                                   .operation = QoxOperation::kSurface,
                                   .surface = surface});
  const auto& type = *loft->GetInterface();
  EXPECT_EQ(type.GetBodyIndex(loft), QoxFeatExtLib::kNoBodyIndex);
  EXPECT_EQ(type.TypeOfOutputBody(loft), QoxFeatExtLib::TypeOfBody::kSurface);
  bool flag = true;
  EXPECT_FALSE(type.RequiresParticipatingBody(loft, 0, flag));
  EXPECT_FALSE(flag);
  loft->SetNullState(kOperation);
  EXPECT_TRUE(type.RequiresParticipatingBody(loft, 0, flag));
}

TEST(Loft, UpgradesOldLayouts) {
  for (const uint32_t revision : {9u, 70u, 107u}) {
    SCOPED_TRACE(revision);
    TestPart part;
    const auto body = part.New<QoxBody>();
    const auto loft = AddLoft(part, {.sections = {Square(part, 2, 0), Square(part, 1, 3)}});
    // The layout of one body, with the loft type a flag.
    loft->SetState(kOldBody, body);
    loft->SetNullState(kBodies);
    loft->SetState(kType, part.New<QoxBool>(true));
    loft->SetRevision(revision);
    part.SaveAndReload();
    const auto bodies = loft->GetState<QoxBodyStateSet>(kBodies);
    const auto type = loft->GetState<QoxLoftTypeEnum>(kType);
    if (revision == 107) {
      EXPECT_FALSE(bodies);
      EXPECT_TRUE(loft->GetState<QoxBool>(kType));
      continue;
    }
    ASSERT_TRUE(bodies && type);
    EXPECT_EQ(bodies->GetBodies(), QoxBodies{body});
    EXPECT_EQ(type->Get(), revision == 70 ? QoxLoftType::kCentreLine : QoxLoftType::kRails);
    EXPECT_EQ(QoxTaggingSchemeVersionAttribute::VersionOf(loft, kTaggingKey, 99),
              revision == 9 ? 0u : 99u);
    if (revision == 9) {
      ASSERT_TRUE(part.RecomputeAll().Succeeded());
      EXPECT_TRUE(IsStableSolid(part, body, {28, 6}));
    }
  }
}

}  // namespace
