/*
 * Builds coil features in a new part and compares the bodies they leave with figures worked out by
 * hand: volume, area, face count, end position and extent. Values holds the sizes, StatesOf turns
 * them into the feature's array of states, and AddCoil hands that array to a TestPart, so a test
 * states just what differs from the default coil. Tests that edit a size or change the birthday
 * recompute before they measure. Most profiles lie in a plane through the axis, where the theorem
 * of Pappus gives the volume. The refused cases also check that the target body is left as it was.
 */
#include "module/features/coil/coil.h"

#include <numbers>
#include <set>

#include "module/features/coil/tool_body_builder.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/tolerances.h"
#include "platform/model/diagnoses/feature_diagnoses.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/pattern.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/simple_states.h"
#include "platform/naming/name_util.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxCoil;
using obx::Spring_Type;

constexpr double kPi = std::numbers::pi;
constexpr double kWireArea = kPi * 0.25 * 0.25;
// Its coordinates are x and z.
const ZuGePlane kThroughAxis({}, ZuGeVector3d::kXAxis, ZuGeVector3d::kZAxis);

// The default coil has pitch 1 and three turns; with the wire at x = 2 it holds 0.75 pi squared =
// 7.4022, the figure that recurs below. Taper, transition and flat are angles in radians. The
// order of the members matters, because designated initializers must follow the order of
// declaration.
struct Values {
  Spring_Type type = Spring_Type::kPitchAndRevolutions;
  double pitch = 1, revolutions = 3, height = 0, taper = 0;
  bool reverse = false, left_handed = false;
  // StatesOf marks both ends as flat when flat is above zero, so a transition alone leaves them
  // unmarked.
  double transition = 0, flat = 0;  // at both ends
  QoxOperation operation = QoxOperation::kNewBody;
};

// The sketch plane contains the axis, so x is the distance of the wire's centre from it. At 2 the
// wire reaches from 1.75 to 2.25; below 0.25 it would cross the axis.
ZmoRef<QoxWireSet> RoundWire(const TestPart& part, double x = 2) {
  return sketches::ProfileOf(sketches::Circle(part.Part(), {x, 0}, 0.25, kThroughAxis));
}

// The states are placed by index. The dimensions, and whichever of the two body states the
// operation does not use, are left unset.
QoxStates StatesOf(const TestPart& part, const ZmoRef<QoxWireSet>& profile,
                   const ZmoRef<QoxBody>& body, const Values& v = {}) {
  QoxStates states(kStateCount);
  states[kOperation] = part.New<QoxOperationEnum>(v.operation);
  states[kProfile] = profile;
  states[kAxis] = QoxSketchUtil::NewWorkAxis(part.Fragment(), {}, ZuGeVector3d::kZAxis);
  states[kType] = part.New<QoxCoilTypeEnum>(v.type);
  for (const auto& [index, flag] : {std::pair{kReverseAxis, v.reverse},
                                    {kLeftHanded, v.left_handed},
                                    {kStartIsFlat, v.flat > 0},
                                    {kEndIsFlat, v.flat > 0}})
    states[index] = part.New<QoxBool>(flag);
  for (const auto& [index, value] : {std::pair{kPitch, v.pitch},
                                     {kRevolutions, v.revolutions},
                                     {kHeight, v.height},
                                     {kTaper, v.taper},
                                     {kStartTransition, v.transition},
                                     {kStartFlat, v.flat},
                                     {kEndTransition, v.transition},
                                     {kEndFlat, v.flat}})
    states[index] = part.New<QoxReal>(value);
  // A surface coil takes its target from a state of its own; the other operations, a new body
  // included, take a set of bodies, here with one member.
  if (v.operation == QoxOperation::kSurface)
    states[kSurfaceBody] = body;
  else
    states[kBodies] = part.New<QoxBodyStateSet>(QoxBodies{body});
  return states;
}

// A test that needs a missing or unusual state calls StatesOf itself and alters the result before
// adding it.
ZmoRef<QoxFeature> AddCoil(TestPart& part, const ZmoRef<QoxWireSet>& profile,
                           const ZmoRef<QoxBody>& body, const Values& values = {}) {
  return part.Add(g_guid, StatesOf(part, profile, body, values));
}

// The front face is the cap where the sweep finishes, so its middle is the profile's centre
// carried along the whole path. The body must have such a face, or at(0) throws.
ZuGePoint3d EndOf(const ZmoRef<QoxBody>& coil) {
  return solids::Middle(FqxNameUtil::GetFrontFace(coil->GetModelerBody()).at(0));
}

TEST(Coil, MeetsTheClosedFormOfEachKind) {
  // By Pappus: the area, times the angle, times the mean distance from the axis.
  const auto volume = [](double turns, double radius) {
    return kWireArea * 2 * kPi * turns * radius;
  };
  // The cone widens by the height times the tangent of the taper, 3 x 0.2027 = 0.608. The wire
  // therefore ends at radius 2.608, and its mean distance from the axis is 2.304.
  const double flare = 3 * std::tan(0.2);
  struct Case {
    const char* name;
    Values values;
    double volume;
    ZuGePoint3d end;
  };
  // Pitch 2 and height 3 make 1.5 turns, which end opposite the start at x = -2. The spiral adds
  // its pitch to the radius in each turn, from 2 to 4, for a mean of 3. The flat ends add a
  // quarter turn each to the three turns, hence 3.5; each quarter-turn transition climbs at half
  // the pitch on average and so loses 0.125, hence the height of 2.75.
  for (const auto& [name, values, expected, end] : std::vector<Case>{
           {"plain", {}, 7.4022, {2, 0, 3}},
           {"reversed", {.reverse = true}, 7.4022, {2, 0, -3}},
           {"right-handed", {.revolutions = 1.25}, volume(1.25, 2), {0, 2, 1.25}},
           {"left-handed",
            {.revolutions = 1.25, .left_handed = true},
            volume(1.25, 2),
            {0, -2, 1.25}},
           {"revolutions and height",
            {.type = Spring_Type::kRevolutionsAndHeight, .revolutions = 2, .height = 5},
            volume(2, 2),
            {2, 0, 5}},
           {"pitch and height",
            {.type = Spring_Type::kPitchAndHeight, .pitch = 2, .height = 3},
            volume(1.5, 2),
            {-2, 0, 3}},
           {"tapered", {.taper = 0.2}, volume(3, 2 + flare / 2), {2 + flare, 0, 3}},
           {"spiral, which has no flat ends",
            {.type = Spring_Type::kSpiral, .revolutions = 2, .transition = 1, .flat = 1},
            volume(2, 3),
            {4, 0, 0}},
           {"flat ends", {.transition = kPi / 2, .flat = kPi / 2}, volume(3.5, 2), {-2, 0, 2.75}},
       }) {
    SCOPED_TRACE(name);
    TestPart part;
    const auto body = part.Part()->GetStoredSolidBody();
    AddCoil(part, RoundWire(part), body, values);
    // Asserted rather than expected, because the checks below read faces that a failed coil may
    // not have.
    ASSERT_TRUE(HasFigures(body, {expected, {}, 1e-5})) << Wyx::ToUtf8(part.Result().Text());
    EXPECT_LT(EndOf(body).distanceTo(end), 1e-4);
    const BBox box = obx::get_entity_box(body->GetModelerBody());
    // The wire stands 0.25 beyond its centre line. Taking the minimum and maximum with zero serves
    // the reversed coil too, which runs from 0.25 down to -3.25.
    EXPECT_NEAR(box.min.z, std::min(end.z, 0.0) - 0.25, 1e-4);
    EXPECT_NEAR(box.max.z, std::max(end.z, 0.0) + 0.25, 1e-4);
  }
}

TEST(Coil, SweepsTubesAndTwistsAProfileThatIsSquareToTheAxis) {
  TestPart part;
  const auto sketch = sketches::Circle(part.Part(), {2, 0}, 0.25, kThroughAxis);
  // Half the radius is a quarter of the area, so the hole leaves three quarters of the wire's
  // section.
  QoxSketchUtil::AddCircle(sketch, {2, 0}, 0.125);
  const auto tube = part.New<QoxBody>(), column = part.New<QoxBody>();
  AddCoil(part, sketches::ProfileOf(sketch), tube, {.revolutions = 1});
  // The axis passes through the middle of this square, so Pappus does not apply. The section keeps
  // its area of 4 while it twists and rises 12 x 0.25 = 3, which gives a volume of 12.
  AddCoil(part, sketches::ProfileOf(sketches::Rectangle(part.Part(), {-1, -1}, {1, 1})), column,
          {.pitch = 12, .revolutions = 0.25});
  EXPECT_TRUE(HasFigures(tube, {0.75 * kWireArea * 4 * kPi, {}, 1e-5}));
  EXPECT_TRUE(HasFigures(column, {12, 6, 1e-5}));
}

TEST(Coil, NumbersTheFacesOfEachTurnFromTheBirthdayThatBroughtIt) {
  // A round wire of three turns: one face for each turn, and the two ends.
  for (const auto& [birthday, names] : {std::pair{69u, 3u}, {70u, 5u}}) {
    TestPart part;
    const auto spring = part.New<QoxBody>();
    const auto coil = AddCoil(part, RoundWire(part), spring);
    // The coil has already computed once with the birthday it was born with, so the whole part
    // must be recomputed for this one to take effect.
    coil->SetBirthday(birthday);
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    const auto faces = obx::get_all_faces(spring->GetModelerBody());
    ASSERT_EQ(faces.size(), 5u);
    std::set<FqxName> protos;
    // The set drops duplicates, so it counts distinct base names while the number of faces stays
    // at five.
    for (const ObxFACE& face : faces) protos.insert(FqxNameUtil::GetName(face).Base());
    EXPECT_EQ(protos.size(), names) << birthday;
    EXPECT_TRUE(IsStableSolid(part, spring, {7.4022, 5, 1e-5}));
  }
}

TEST(Coil, FromTheBirthdayThatBroughtItLeavesOutAnEndTooSmallForTheKernel) {
  // Flat ends of half the kernel's resolution: a coil born since leaves them out and has the three
  // turns and the two ends of a coil without them; one born before builds a face for each.
  for (const auto& [birthday, faces] : {std::pair{12u, 5u}, {11u, 7u}}) {
    SCOPED_TRACE(birthday);
    TestPart part;
    const auto spring = part.New<QoxBody>();
    const auto coil =
        AddCoil(part, RoundWire(part), spring, {.flat = obx::get_distance_tolerance() / 2});
    coil->SetBirthday(birthday);
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    // The volume is the same within the tolerance either way, so it is the face count that tells
    // the two apart: 3 + 2 = 5, or 7 with a face for each flat end.
    EXPECT_TRUE(IsStableSolid(part, spring, {7.4022, faces, 1e-5}));
  }
}

TEST(Coil, IsRepeatedByAPatternIntoItsOwnBody) {
  for (const bool cached : {true, false}) {
    SCOPED_TRACE(cached);
    TestPart part;
    const auto spring = part.New<QoxBody>();
    const auto coil = AddCoil(part, RoundWire(part), spring);
    QoxPattern::Add(part.Part(), {coil}, {ZuGeMatrix3d::translation({10, 0, 0})}, spring);
    // Without the cached tool body the pattern has to compute its occurrence itself, and the
    // result must be the same.
    if (!cached) Zmo::Destroy(coil->FindAttribute<QoxToolBodyCacheAttribute>());
    // The counter outlives a single part, so it is read after the setup and only the difference is
    // compared.
    const size_t computes = QoxPattern::occurrence_computes;
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));
    EXPECT_EQ(QoxPattern::occurrence_computes - computes, cached ? 0u : 1u);
    // A shift of 10 clears the coil's outer diameter of 4.5, so the two copies do not touch and
    // the faces double to ten.
    EXPECT_EQ(obx::get_all_lumps(spring->GetModelerBody()).size(), 2u);
    EXPECT_TRUE(IsStableSolid(part, spring, {2 * 7.4022, 10, 1e-5}));
  }
}

TEST(Coil, CutsAGrooveThatFollowsItsSizes) {
  TestPart part;
  // The shaft spans z = -1 to 4 and the wire -0.25 to 2.25, so the groove starts and stops inside
  // the shaft and loses nothing at its ends.
  const auto shaft = part.Cylinder({0, 0, -1}, 2, 5);
  const auto coil =
      AddCoil(part, RoundWire(part), shaft, {.revolutions = 2, .operation = QoxOperation::kCut});
  // The half of the wire that lies inside has its centroid 4r/3pi from the surface.
  const double groove_turn = kWireArea / 2 * 2 * kPi * (2 - 1 / (3 * kPi));
  EXPECT_TRUE(HasFigures(shaft, {20 * kPi - 2 * groove_turn, {}, 1e-5}));

  // Fewer turns must give material back, which shows that the cut starts again from the whole
  // shaft and not from the grooved one.
  coil->GetState<QoxReal>(kRevolutions)->EditValue(0.75);
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_TRUE(IsStableSolid(part, shaft, {20 * kPi - 0.75 * groove_turn, {}, 1e-5}));
}

// The crest that is left winds round the shaft more than once, which no single face can.
TEST(Coil, CutsAThreadThatRunsOutOfBothEndsOfTheShaft) {
  TestPart part;
  const auto shaft = part.Cylinder({0, 0, 1}, 2, 2);
  const auto vee = sketches::Polygon(part.Part(), {{2, 0}, {2, 0.6}, {1.5, 0.3}}, kThroughAxis);
  AddCoil(part, sketches::ProfileOf(vee), shaft,
          {.revolutions = 4, .operation = QoxOperation::kCut});
  // The triangle's area is 0.6 x 0.5 / 2 = 0.15, and its centroid lies a third of its depth below
  // the surface. The shaft spans z = 1 to 3, well within the four turns, so with pitch 1 it loses
  // exactly two of them.
  const double groove_turn = 0.15 * 2 * kPi * (2 - 0.5 / 3);
  EXPECT_TRUE(HasFigures(shaft, {8 * kPi - 2 * groove_turn, {}, 1e-5}));
}

TEST(Coil, MakesASurfaceThatFacesTheSameWayInEitherSense) {
  for (const bool left_handed : {false, true}) {
    TestPart part;
    const auto sketch = QoxSketchUtil::NewSketch(part.Fragment(), kThroughAxis);
    QoxSketchUtil::AddLines(sketch, {{2, 0}, {2, 0.5}});
    const auto surface = part.New<QoxBody>(Gyx::BodyType::kSurface);
    const auto coil = AddCoil(part, sketches::PathOf(sketch), surface,
                              {.left_handed = left_handed, .operation = QoxOperation::kSurface});
    Zmo::New<QoxSurfaceFeatureAttr>(coil, coil);
    part.SaveAndReload();
    ASSERT_TRUE(solids::Ok(part.RecomputeAll()));

    EXPECT_NEAR(solids::Area(surface->GetModelerBody()), 6 * kPi, 1e-4);
    // The sketch's normal is -y and the line runs along z.
    const ObxFACE first = solids::FaceAt(surface->GetModelerBody(), {0, 0, 0.75});
    // After half a turn a coil of either hand passes x = -2, y = 0, with the line between z = 0.5
    // and 1, so one point serves both. The normal there points towards the axis.
    EXPECT_NEAR(obx::face_normal(first, {-2, 0, 0.75}).x, 1, 1e-4);
    EXPECT_EQ(QoxCoilBrowserRep(coil).kind, g_guidSrf);
  }
}

// The box holds the coil where x > 0: by screw symmetry, exactly half of its whole turns.
constexpr double kCoilVolume = kWireArea * 2 * kPi * 2, kHalfBoxVolume = 3 * 6 * 5;

TEST(Coil, OfEitherHandJoinsCutsAndIntersectsABoxThatItOverlaps) {
  for (const bool left_handed : {false, true}) {
    for (const auto& [operation, volume] :
         {std::pair{QoxOperation::kJoin, kHalfBoxVolume + kCoilVolume / 2},
          {QoxOperation::kCut, kHalfBoxVolume - kCoilVolume / 2},
          {QoxOperation::kIntersect, kCoilVolume / 2}}) {
      SCOPED_TRACE(testing::Message() << "left-handed " << left_handed << ", operation "
                                      << static_cast<int>(operation));
      TestPart part;
      // The coil reaches 2.25 sideways and from -0.25 to 1.25 in z, so the plane x = 0 is the one
      // side of the box that it crosses.
      const auto box = part.Box({0, -3, -1}, {3, 3, 4});
      AddCoil(part, RoundWire(part), box,
              {.revolutions = 1, .left_handed = left_handed, .operation = operation});
      EXPECT_TRUE(IsStableSolid(part, box, {volume, {}, 1e-5}));
    }
  }
}

TEST(Coil, OfEitherHandIsASolidThatBooleansRead) {
  for (const bool left_handed : {false, true}) {
    TestPart part;
    const auto coil = part.New<QoxBody>();
    AddCoil(part, RoundWire(part), coil, {.revolutions = 1, .left_handed = left_handed});
    EXPECT_TRUE(
        CombinesWithABox(part, coil, kCoilVolume, {{0, -3, -1}, {3, 3, 4}, kCoilVolume / 2}, 1e-5))
        << "left-handed " << left_handed;
  }
}

// Expects the same volume as a coil that joins the box by its own operation, but here a separate
// combine takes the finished coil as its tool.
TEST(Coil, StaysWholeInACombine) {
  for (const bool left_handed : {false, true}) {
    TestPart part;
    const auto coil = part.New<QoxBody>();
    AddCoil(part, RoundWire(part), coil, {.revolutions = 1, .left_handed = left_handed});
    const auto box = part.Box({0, -3, -1}, {3, 3, 4});
    part.Combine(box, {coil}, QoxOperation::kJoin);
    EXPECT_TRUE(IsStableSolid(part, box, {kHalfBoxVolume + kCoilVolume / 2, {}, 1e-5}));
  }
}

TEST(Coil, RefusesWhatMakesNoCoilAndLeavesTheBody) {
  struct Case {
    double wire_x;
    Values values;
    uint32_t code;
  };
  // In order: the wire crosses the axis; there is no pitch; two transitions of pi do not fit in a
  // quarter turn; the taper would shrink the radius by 3 x tan 1 = 4.67, more than the 2 there is;
  // a pitch of 0.4 is less than the wire's thickness of 0.5; and after a flat end of 0.95 turns
  // the wire has climbed only about 0.04 when it meets its own start.
  for (const auto& [wire_x, values, code] : std::vector<Case>{
           {0.1, {}, 0xE00403D0},
           {2, {.pitch = 0}, 0xE00403CE},
           {2, {.revolutions = 0.25, .transition = kPi, .flat = 1}, 0xE00403CE},
           {2, {.taper = -1}, 0xE00403CE},
           {2, {.pitch = 0.4}, obx::kCoilRunsIntoItself},
           {2, {.transition = 0.1, .flat = 1.9 * kPi}, obx::kCoilRunsIntoItself},
       }) {
    TestPart part;
    const auto body = part.Box({0, 0, 0}, {1, 1, 1});
    EXPECT_TRUE(FailsWith(AddCoil(part, RoundWire(part, wire_x), body, values), code));
    EXPECT_TRUE(HasFigures(body, {1, 6}));
  }
}

TEST(Coil, NeedsOneBodyThatItCanChange) {
  TestPart part;
  const Values cut{.revolutions = 0.5, .operation = QoxOperation::kCut};
  const auto far = part.Box({9, 9, 9}, {10, 10, 10});
  // A body with nothing in it gives the cut no material to work on.
  EXPECT_TRUE(FailsWith(AddCoil(part, RoundWire(part), part.New<QoxBody>(), cut), 0xE00403E1));

  QoxStates states = StatesOf(part, RoundWire(part), far, cut);
  states[kBodies] = part.New<QoxBodyStateSet>(QoxBodies{far, part.Box({0, 0, 0}, {1, 1, 1})});
  EXPECT_TRUE(FailsWith(part.Add(g_guid, states), 0xE0040437));

  states = StatesOf(part, RoundWire(part), far, cut);
  // The default type is defined by pitch and revolutions, so the coil cannot do without this one.
  states[kPitch] = nullptr;
  EXPECT_TRUE(FailsWith(part.Add(g_guid, states), Wyx::kInputMissing.code));

  // The coil stays near the axis and the box starts at 9, so the cut misses it. That is a
  // diagnosis on the feature, while an intersection that misses fails with a code, as it would
  // leave nothing.
  const auto idle = AddCoil(part, RoundWire(part), far, cut);
  EXPECT_TRUE(idle->IsSick());
  EXPECT_TRUE(WyxHospital::DiagnosesOf(idle).at(0).Is<QoxDiagBooleanHadNoEffect>());

  const Values intersect{.revolutions = 0.5, .operation = QoxOperation::kIntersect};
  EXPECT_TRUE(FailsWith(AddCoil(part, RoundWire(part), far, intersect), 0xE03901B8));
  EXPECT_TRUE(IsStableSolid(part, far, {1, 6}));
}

TEST(Coil, UpgradesARevision77CoilAndComputesIt) {
  TestPart part;
  const auto body = part.Part()->GetStoredSolidBody();
  QoxStates states = StatesOf(part, RoundWire(part), body);
  // Rebuilds the older layout: the states from kBaseBody on are dropped and the single body takes
  // that index. The reload must then supply the dimensions and move the body into the set.
  states.resize(kBaseBody);
  states.push_back(body);
  const auto coil = part.Add(g_guid, states);
  coil->SetRevision(77);
  part.SaveAndReload();

  EXPECT_TRUE(coil->GetState<QoxFeatureDimInfoState>(kDimensions));
  ASSERT_TRUE(coil->GetState<QoxBodyStateSet>(kBodies));
  EXPECT_EQ(coil->GetState<QoxBodyStateSet>(kBodies)->GetBodies(), QoxBodies{body});
  EXPECT_TRUE(IsStableSolid(part, body, {7.4022, 5, 1e-5}));
}

}  // namespace
