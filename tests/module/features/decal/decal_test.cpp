/*
 * Exercises the decal feature on small solids whose faces, volumes and unrolled lengths can be
 * worked out by hand. A test builds a body in a TestPart, lets Decal sketch a picture and perhaps
 * a text, insert the feature and recompute, and then reads the marks that the feature left on the
 * faces of the body. Marked tells which faces carry marks and how many, MarksOn gives the marks of
 * one face, and Laid follows a mark's placement from a sketch point into space. Faces are looked
 * up by their middles, so a step that moves or cuts the body also changes the point to ask for.
 */
#include "module/features/decal/decal.h"

#include <cmath>
#include <numbers>

#include "module/features/decal/frame.h"
#include "platform/geometry/arc.h"
#include "platform/kernel/decal_attribute.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/wire.h"
#include "platform/model/assembly/participant.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/private_document.h"
#include "platform/storage/clone_commander.h"
#include "tests/support/old_records.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_assembly.h"
#include "tests/support/test_part.h"

namespace {

using namespace QoxDecal;
using sketches::Sketch;
using std::numbers::pi;
using testing::UnorderedElementsAre;

constexpr ZuGeVector3d kX = ZuGeVector3d::kXAxis, kY = ZuGeVector3d::kYAxis,
                       kZ = ZuGeVector3d::kZAxis;
// The middles of the rounded block's faces.
constexpr ZuGePoint3d kTop(4.5, 5, 2), kFillet(9.5, 5, 1.5), kSide(10, 5, 0.5), kBottom(5, 5, 0);
// The fillet takes from the 10 by 10 by 2 block a unit square less a quarter disc, along a length
// of 10: 200 - 10 * (1 - 0.785) is about 197.85.
constexpr double kRoundedVolume = 200 - 10 * (1 - pi / 4);

// [0,10] x [0,10] x [0,2], with its top edge at x = 10 filleted by 1.
ZmoRef<QoxBody> RoundedBlock(TestPart& part) {
  // The outline lies in the plane y = 0 and is walked as one closed loop: down the left, along the
  // bottom, up the right, over the fillet and back along the top. Each curve starts where the one
  // before it ends.
  const ZuGeLineSeg3d left({0, 0, 2}, {0, 0, 0}), bottom({0, 0, 0}, {10, 0, 0}),
      right({10, 0, 0}, {10, 0, 1}), top({9, 0, 2}, {0, 0, 2});
  // About -y the angle grows from x towards z, so the arc runs from (10, 0, 1) at 0 to (9, 0, 2)
  // at pi / 2, joining the right side to the top. About +y it would turn down to (9, 0, 0) and
  // leave the loop open.
  const ZuGeCircArc3d fillet({9, 0, 1}, -kY, kX, 1, 0, pi / 2);
  ObxBODY body;
  EXPECT_TRUE(solids::Ok(obx::build_wire({&left, &bottom, &right, &fillet, &top}, body, {})));
  // Five curves sweep out five faces, and the two ends make seven, the count that the tests expect
  // of this block.
  EXPECT_TRUE(solids::Ok(obx::sweep_profile_vec(body, kY * 10, 0)));
  return part.Import(body);
}

// Wrapping lays the sketch along the surface by length, where the default projects it; extending
// lets the decal run on over neighbouring faces. The two are independent, and the tests use them
// in each combination.
struct Options {
  bool wrap = false, extend = false;
};

// The first two corners frame a picture, and any two more a text.
ZmoRef<QoxDecalFeature> Decal(TestPart& part, const ZmoRef<QoxBody>& body, ZuGePoint3d face,
                              const ZuGePlane& plane, const std::vector<ZuGePoint2d>& corners,
                              Options options = {}) {
  const Sketch sketch = QoxSketchUtil::NewSketch(part.Fragment(), plane);
  const auto pictures = part.New<QoxPictureSet>();
  const auto texts = part.New<QoxTextStringSet>();
  // Fewer than two corners leave both sets empty, which is how a test gets a decal with nothing to
  // show.
  if (corners.size() >= 2)
    pictures->Add(QoxSketchUtil::AddPicture(sketch, L"logo.png", corners[0], corners[1]));
  if (corners.size() >= 4)
    texts->Add(QoxSketchUtil::AddText(sketch, L"Lot 7", corners[2], corners[3]));

  // The sets and the wrap option go in twice, through the constructor and again as states below,
  // so a change to one of them here has to be made in both places.
  const auto decal = part.New<QoxDecalFeature>(ZmoTemplateMgr::GetTemplate(g_guid), pictures,
                                               options.wrap, texts, sketch);
  decal->SetState(kPictures, pictures);
  decal->SetState(kFace, part.New<QoxFace>(solids::FaceAt(body->GetModelerBody(), face)));
  decal->SetState(kWrap, part.New<QoxBool>(options.wrap));
  decal->SetState(kBody, part.Matched({body}));
  decal->SetState(kTexts, texts);
  decal->SetIfExtendToAdjacentFaces(options.extend);
  // The states are set before the feature goes into the part, since the recompute after it reads
  // them. The result of that recompute is dropped because some tests want a decal that fails, and
  // they examine the feature instead.
  part.Part()->Insert(decal);
  (void)part.Recompute();
  return decal;
}

// Sketch coordinates on this plane are the x and y of the part, so corners read directly as
// positions over the block.
ZuGePlane Level(double z) { return {{0, 0, z}, kZ}; }

// The middle of a face, once for each of its marks.
std::vector<ZuGePoint3d> Marked(const ZmoRef<QoxBody>& body) {
  // A face without marks adds nothing and a face with two is listed twice. A middle need not lie
  // on its face: kFillet is 0.707 from the axis of the fillet, whose radius is 1, and the middle
  // of a cylinder's wall is on the cylinder's axis.
  std::vector<ZuGePoint3d> middles;
  for (const ObxFACE& face : obx::get_all_faces(body->GetModelerBody()))
    middles.insert(middles.end(), ObxDecalUtil::GetDecalAttribs(face).size(), solids::Middle(face));
  return middles;
}

std::vector<ObxDecalAttrib> MarksOn(const ZmoRef<QoxBody>& body, ZuGePoint3d face) {
  return ObxDecalUtil::GetDecalAttribs(solids::FaceAt(body->GetModelerBody(), face));
}

// Where a mark puts a point of the sketch.
ZuGePoint3d Laid(const ZmoRef<QoxBody>& body, ZuGePoint3d face, ZuGePoint2d point,
                 size_t mark = 0) {
  // The map is built from the face and the placement stored in the mark, then takes the sketch
  // point to the surface's parameters, which Eval turns into a point in space. The mark must have
  // a placement; the tests that call this use wrapped decals.
  const auto map = ObxFlatMap::Create(solids::FaceAt(body->GetModelerBody(), face),
                                      MarksOn(body, face).at(mark).placement.value());
  return map->Surface().Eval(map->ToFace(point));
}

// The picture covers x from 8 to 9.5 and the top ends at x = 9, so half a unit hangs over the
// fillet. Without extension that part marks nothing; with it the fillet is marked too, but not the
// side, which starts at x = 10.
TEST(Decal, ProjectsOntoItsFaceAndOnRequestOverSmoothEdges) {
  TestPart part;
  const auto block = RoundedBlock(part);
  const auto decal = Decal(part, block, kTop, Level(3), {{8, 4}, {9.5, 6}});
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop));
  // A mark carries the node id of its decal, and the body tells the lookup where to resolve that
  // id.
  EXPECT_EQ(QoxDecalUtil::GetDecalFeatureFromId(MarksOn(block, kTop).at(0).decal, block), decal);

  decal->SetIfExtendToAdjacentFaces(true);
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));
  EXPECT_TRUE(IsStableSolid(part, block, {kRoundedVolume, 7}));
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));

  // Suppressing has to take the marks off the body again, and not merely stop new ones from being
  // made.
  decal->SetDirectlySuppressed();
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_THAT(Marked(block), testing::IsEmpty());
}

// The marks on a copy of a part's solid name the part's decal, whichever document holds the copy.
TEST(Decal, IsFoundFromTheMarksOfACopyInAnAssemblyOrAPrivateDocument) {
  TestAssembly assembly;
  TestPart& part = assembly.NewPart("Block");
  const auto block = RoundedBlock(part);
  const auto decal = Decal(part, block, kTop, Level(3), {{8, 4}, {9.5, 6}});
  const ZuGeVector3d offset(0, 0, 30);
  const auto instance = assembly.Instance(assembly.Place("Block", offset));
  const auto participant = QoxAssemblyParticipant::Create(instance);
  ASSERT_TRUE(participant);
  ASSERT_EQ(participant->GetResultBodies().size(), 1u);
  const auto placed = participant->GetResultBodies()[0];
  EXPECT_TRUE(solids::IsSolid(placed->GetModelerBody(), kRoundedVolume, 7));
  // The block moved by 30 along z, so its top is now looked up at (4.5, 5, 32). The id in the mark
  // is still the one that the decal has in the part.
  const uint32_t id = MarksOn(placed, kTop + offset).at(0).decal;
  // The assembly's own fragment does not hold the decal.
  EXPECT_FALSE(ZmoIs<QoxDecalFeature>(placed->GetFragment()->GetNode(id)));
  EXPECT_EQ(QoxDecalUtil::GetDecalFeatureFromId(id, placed), decal);
  // An id of the part that belongs to a body instead of a decal gives null.
  EXPECT_FALSE(QoxDecalUtil::GetDecalFeatureFromId(block->GetNodeId(), placed));

  // A body of the assembly that copies no part's solid leads nowhere.
  const auto loose = Zmo::New<QoxBody>(assembly.Assembly(), assembly.Assembly()->GetFragment());
  // The copy takes the marks along with the geometry, so the same id is there to be read. The
  // lookup still fails, which shows that it goes by where the body comes from and not by the mark
  // alone.
  loose->SetModelerBody(solids::Copy(placed->GetModelerBody()));
  EXPECT_FALSE(QoxDecalUtil::GetDecalFeatureFromId(id, loose));

  // The participant is stored, and finds the part again after both were closed.
  instance->SetPosition(ZuGeMatrix3d::translation(offset * 2));
  assembly.Save();
  assembly.Close();
  const auto reopened = ZmoCast<QoxAssemblyParticipant>(
      assembly.Assembly()->GetFragment()->GetNode(participant->GetNodeId()));
  ASSERT_TRUE(reopened);
  // The instance was moved to 60 before saving, so the update has to bring the body to its new
  // place as well as find the part: the top is then at z = 62.
  ASSERT_TRUE(solids::Ok(reopened->Update()));
  const auto moved = reopened->GetResultBodies().at(0);
  EXPECT_EQ(
      QoxDecalUtil::GetDecalFeatureFromId(MarksOn(moved, kTop + offset * 2).at(0).decal, moved),
      decal);

  const SvxPrivateDocument trial(part.Part());
  ASSERT_TRUE(solids::Ok(trial.Result()));
  ASSERT_EQ(trial.GetBodies().size(), 1u);
  // The private document holds its own copy of the body, at the part's own position, so the top is
  // found at kTop without an offset.
  const auto copy = trial.GetBodies()[0];
  EXPECT_FALSE(ZmoIs<QoxDecalFeature>(copy->GetFragment()->GetNode(id)));
  EXPECT_EQ(QoxDecalUtil::GetDecalFeatureFromId(MarksOn(copy, kTop).at(0).decal, copy), decal);
}

// The picture spans x from 8 to 8.5 below the block's edge and the text x from 9.2 to 9.5 beyond
// the opposite one, so neither reaches over the edge at x = 9. Their common frame runs from (8,
// -1) to (9.5, 11) and encloses that edge without a side of the frame crossing it. Its centre is
// (8.75, 5), the hint point.
TEST(Decal, ExtendsOverAnEdgeThatLiesInsideTheFrameOfSeveralPictures) {
  TestPart part;
  const auto block = RoundedBlock(part);
  const auto decal = Decal(part, block, kTop, Level(3), {{8, -1}, {8.5, 0}, {9.2, 10}, {9.5, 11}},
                           {.extend = true});
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));
  EXPECT_EQ(QoxDecalUtil::GetHintPoint(
                GetFrameSegments(decal->GetPictureSet(), decal->GetTextStringSet())),
            ZuGePoint2d(8.75, 5));
}

// Along x the sketch is 5 long from x = 8. It uses 1 on the top, pi / 2 on the fillet and 1 down
// the side, and the remaining 1.43 comes back under the bottom. Hence four faces are marked once
// it may extend.
TEST(Decal, WrapsOverStraightEdgesWithoutStretching) {
  TestPart part;
  const auto block = RoundedBlock(part);
  const auto decal = Decal(part, block, kTop, Level(3), {{8, 4}, {13, 6}}, {.wrap = true});
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop));

  decal->SetIfExtendToAdjacentFaces(true);
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  ASSERT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet, kSide, kBottom));
  const double side_starts = 9 + pi / 2;
  EXPECT_EQ(Laid(block, kTop, {8.5, 4.5}), ZuGePoint3d(8.5, 4.5, 2));
  // A sixth of pi past the edge is 30 degrees round the unit fillet, which gives x = 9 + sin 30 =
  // 9.5 and z = 1 + cos 30.
  EXPECT_EQ(Laid(block, kFillet, {9 + pi / 6, 4.5}), ZuGePoint3d(9.5, 4.5, 1 + std::sqrt(0.75)));
  EXPECT_EQ(Laid(block, kSide, {side_starts + 0.25, 4.5}), ZuGePoint3d(10, 4.5, 0.75));
  // Of the 2 units past the start of the side, 1 goes down to z = 0 and 1 goes back under the
  // block, from x = 10 to x = 9.
  EXPECT_EQ(Laid(block, kBottom, {side_starts + 2, 4.5}), ZuGePoint3d(9, 4.5, 0));
}

// A turn round the unit cylinder is 6.28 long and the picture 15. One copy covers 3.14 to either
// side of its point, which falls short of 7.5, and three cover 9.42, so three marks are needed.
TEST(Decal, IsPlacedOnceForEachTurnRoundACylinder) {
  TestPart part;
  const auto rod = part.Cylinder({0, 0, 0}, 1, 4);
  const ZuGePoint3d wall(0, 0, 2);
  Decal(part, rod, wall, {{1, 0, 0}, kY, kZ}, {{-7.5, 1}, {7.5, 2}}, {.wrap = true});
  // The first pass looks at freshly computed marks, the second at those read back from the saved
  // part and the third at those of a full recompute. Number, order and placement must agree in all
  // three.
  for (int pass = 0; pass < 3; ++pass) {
    const auto marks = MarksOn(rod, wall);
    ASSERT_EQ(marks.size(), 3u);
    for (size_t turn = 0; turn < 3; ++turn) {
      // The points step by a whole turn, from -2 pi through 0 to 2 pi. A quarter turn from (1, 0)
      // is (0, 1), and the marks of the other turns have to put the sketch on the same spot.
      EXPECT_EQ(marks[turn].placement->sketch_point, ZuGePoint2d(2 * pi * (turn - 1.0), 1.5));
      EXPECT_EQ(Laid(rod, wall, {pi / 2, 1}, turn), ZuGePoint3d(0, 1, 1));
    }
    if (pass == 0)
      part.SaveAndReload();
    else
      EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
  }

  // The cut takes off what lies above z = 3, so the middle of the wall drops from 2 to 1.5. The
  // picture must stay where it was and not move with the middle.
  part.Combine(rod, {part.Box({-2, -2, 3}, {2, 2, 5})}, QoxOperation::kCut);
  EXPECT_EQ(Laid(rod, {0, 0, 1.5}, {pi / 2, 1}), ZuGePoint3d(0, 1, 1));
}

TEST(Decal, WrapsRoundACone) {
  TestPart part;
  sketches::Extrude(sketches::Circle(part.Part(), {}, 6), 4, {.taper = -std::asin(0.6)});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  const auto cone = part.Part()->GetStoredSolidBody();
  // The apex is 7.5 up the sketch; 30 degrees about it unrolled are 50 round the axis.
  Decal(part, cone, {0, 0, 2}, {{4.5, 0, 2}, kY, ZuGeVector3d(-0.6, 0, 0.8)}, {{-4, 0}, {4, 1.5}},
        {.wrap = true});
  EXPECT_EQ(MarksOn(cone, {0, 0, 2}).size(), 1u);
  const double angle = 50 * pi / 180;
  // On a cone with sine 0.6, an angle round the axis unrolls to 0.6 of itself, so 50 degrees
  // become 30. The point 7.5 from the apex at that angle is (7.5 sin 30, 7.5 - 7.5 cos 30) in the
  // sketch, and it keeps its height z = 2 because its distance from the apex is unchanged.
  EXPECT_EQ(Laid(cone, {0, 0, 2}, {3.75, 7.5 * (1 - std::sqrt(0.75))}),
            ZuGePoint3d(4.5 * std::cos(angle), 4.5 * std::sin(angle), 2));
}

// A strip 8000 long is wrapped round a small prism with five faces. More than five marks mean that
// it came back to some face, and the upper bound checks that the walk stops and leaves the feature
// healthy.
TEST(Decal, ComesToAnEndOverTheCornersOfABody) {
  TestPart part;
  const ObxBODY wedge = solids::Polyline({{0, 0, 0}, {3, 0, 0}, {1, 2, 0}, {0, 0, 0}});
  ASSERT_TRUE(solids::Ok(obx::sweep_profile_vec(wedge, kZ * -2, 0)));
  const auto body = part.Import(wedge);
  const auto decal = Decal(part, body, {1.5, 1, 0}, Level(1), {{-4000, 0.5}, {4000, 0.7}},
                           {.wrap = true, .extend = true});
  EXPECT_TRUE(decal->IsHealthy());
  EXPECT_THAT(Marked(body).size(), testing::AllOf(testing::Gt(5u), testing::Le(1024u)));
}

TEST(Decal, IsPlacedOnceForEachTurnRoundASlenderCone) {
  TestPart part;
  const double sine = 0.05, cosine = std::sqrt(1 - sine * sine);
  sketches::Extrude(sketches::Circle(part.Part(), {}, 1.5), 20, {.taper = -std::asin(sine)});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  const auto cone = part.Part()->GetStoredSolidBody();
  // The sketch's origin is 20 from the apex, where the radius is 1; a turn unrolls to 18 degrees.
  const ZuGePoint3d wall(0, 0, 10), origin(1, 0, 10 * cosine);
  Decal(part, cone, wall, {origin, kY, ZuGeVector3d(-sine, 0, cosine)}, {{-7, -1}, {7, 1}},
        {.wrap = true});
  std::vector<ZuGePoint2d> pins;
  for (const ObxDecalAttrib& mark : MarksOn(cone, wall)) {
    // Each mark, whatever its turn, has to put the sketch's origin on the same point of the cone.
    // The number of pins so far serves as the index of the mark.
    EXPECT_LT(Laid(cone, wall, {}, pins.size()).distanceTo(origin), 1e-3);
    pins.push_back(mark.placement->sketch_point);
  }
  // Turning by 18 degrees about the apex, 20 away, moves the origin by 6.18 sideways and 0.98 up,
  // still inside the 14 by 2 picture. Two turns would move it 11.8 sideways, beyond the edge at 7,
  // so three pins are expected.
  const ZuGePoint2d next(20 * std::sin(2 * pi * sine), 20 - 20 * std::cos(2 * pi * sine));
  EXPECT_THAT(pins, UnorderedElementsAre(ZuGePoint2d(-next.x, next.y), ZuGePoint2d(), next));
}

// The frames are a triangle of three lines and a hexagon of six. The rectangles around them both
// reach x = 9.5, past the edge at 9, and both run from y = 4 to y = 6, hence a hint point at y =
// 5.
TEST(Decal, ExtendsByTheRectangleAroundAFrameOfOtherThanFourLines) {
  const std::vector<ZuGePoint2d> frames[] = {
      {{8, 4}, {9.5, 5}, {8, 6}, {8, 4}},
      {{7, 5}, {8, 4}, {9, 4}, {9.5, 5}, {9, 6}, {8, 6}, {7, 5}}};
  for (const auto& corners : frames) {
    TestPart part;
    const auto block = RoundedBlock(part);
    // The decal starts with an ordinary picture far from the fillet, so the fillet can be marked
    // only on account of the picture put in its place below.
    const auto decal = Decal(part, block, kTop, Level(3), {{1, 1}, {2, 2}}, {.extend = true});
    const Sketch sketch = decal->GetSketch();
    const auto picture = Zmo::New<QoxPicture>(sketch, sketch, L"badge.png");
    Zmo::New<QoxPictureFrameConstraint>(sketch, sketch, picture,
                                        QoxSketchUtil::AddLines(sketch, corners));
    decal->SetPicture(picture);
    EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
    EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));
    EXPECT_NEAR(QoxDecalUtil::GetHintPoint(picture).y, 5, 1e-9);
  }
}

TEST(Decal, FollowsItsFrame) {
  TestPart part;
  const auto block = RoundedBlock(part);
  const auto decal = Decal(part, block, kTop, Level(3), {{7, 4}, {8, 6}}, {.extend = true});
  part.SaveAndReload();
  // Moving both right corners from x = 8 to 9.5 takes the frame over the edge at x = 9. This
  // happens after a reload, so the link from decal to frame must have survived saving.
  for (const double y : {4, 6})
    QoxSketchUtil::PointAt(decal->GetSketch(), {8, y})->SetPosition({9.5, y});
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));
}

TEST(Decal, TakesOnTheBodyOfItsFaceAndCanStillBeUndone) {
  TestPart part;
  const auto block = RoundedBlock(part), other = part.Box({20, 0, 0}, {22, 2, 2});
  const auto decal = Decal(part, block, kTop, Level(3), {{8, 4}, {9, 6}});
  // The body state still names the block when the face is moved to the other box. The recompute
  // has to bring the state in line with the face and clear the block's marks, and suppression must
  // then clean the box and not the block.
  decal->SetState(kFace, part.New<QoxFace>(solids::FaceAt(other->GetModelerBody(), {21, 1, 2})));
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_TRUE(solids::Ok(pass == 0 ? part.Recompute() : part.RecomputeAll()));
    EXPECT_THAT(decal->GetState<QoxMatchedBody>(kBody)->GetBodies(), testing::ElementsAre(other));
    EXPECT_THAT(Marked(block), testing::IsEmpty());
    EXPECT_EQ(Marked(other).size(), 1u);
  }
  decal->SetDirectlySuppressed();
  EXPECT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_THAT(Marked(other), testing::IsEmpty());
}

TEST(Decal, IsClonedWithItsOptionsAndPointsAtTheClonesOfItsSets) {
  TestPart part;
  const auto decal = Decal(part, RoundedBlock(part), kTop, Level(3),
                           {{1, 1}, {2, 2}, {3, 3}, {4, 4}}, {.wrap = true, .extend = true});
  const auto text = decal->GetTextStringSet()->GetStrings().at(0);
  // The picture set and the sketch are left out of the cloning on purpose, so the clone shares
  // those two with the decal, while its text set is a clone that holds the clone of the text.
  ZmoCloneCommander commander;
  ASSERT_TRUE(commander.Add(decal) && commander.Add(decal->GetTextStringSet()) &&
              commander.Add(text));
  ASSERT_TRUE(solids::Ok(commander.CloneObjects()));
  const auto clone = commander.CloneOf(decal);
  EXPECT_TRUE(clone->IsDecalWrappedToFace() && clone->IfExtendToAdjacentFaces());
  EXPECT_EQ(clone->GetPictureSet(), decal->GetPictureSet());
  EXPECT_EQ(clone->GetSketch(), decal->GetSketch());
  EXPECT_THAT(clone->GetTextStringSet()->GetStrings(),
              testing::ElementsAre(commander.CloneOf(text)));
}

// The side stands edge-on to the sketch, the bottom faces away from it, and the last case has
// neither picture nor text. The three report the same code and leave no mark on the block.
TEST(Decal, IsComatoseOnAFaceThatCannotCarryIt) {
  const struct {
    ZuGePoint3d face;
    std::vector<ZuGePoint2d> corners;
    bool wrap;
  } cases[] = {
      {kSide, {{8, 4}, {9, 6}}, false}, {kBottom, {{8, 4}, {9, 6}}, true}, {kTop, {}, false}};
  for (const auto& [face, corners, wrap] : cases) {
    TestPart part;
    const auto block = RoundedBlock(part);
    EXPECT_TRUE(FailsWith(Decal(part, block, face, Level(3), corners, {.wrap = wrap}), 0x200402F2));
    EXPECT_THAT(Marked(block), testing::IsEmpty());
  }
}

TEST(Decal, ReportsALostFaceAndRecoversWithIt) {
  TestPart part;
  // The tool stands apart from the block, so the join at first leaves the top at z = 2 as it was.
  // The larger tool put in later reaches from z = 1 to 3 over the whole block and swallows that
  // face.
  const auto block = part.Box({0, 0, 0}, {10, 10, 2}), tool = part.Box({20, 0, 1}, {21, 1, 2});
  part.Combine(block, {tool}, QoxOperation::kJoin);
  const auto decal = Decal(part, block, {5, 5, 2}, Level(3), {{1, 1}, {2, 2}});

  part.Reimport(tool, solids::Box({-1, -1, 1}, {11, 11, 3}));
  ASSERT_TRUE(decal->IsComatose());
  EXPECT_THAT(WyxHospital::DiagnosesOf(decal).at(0).FullText(),
              testing::HasSubstr(L"no longer part of the body"));
  part.Reimport(tool, solids::Box({20, 0, 1}, {21, 1, 2}));
  EXPECT_TRUE(decal->IsHealthy());
  EXPECT_THAT(Marked(block), UnorderedElementsAre(ZuGePoint3d(5, 5, 2)));
}

TEST(Decal, LoadsFromOlderDocuments) {
  // The reserved bit, and extending to adjacent faces without the mask.
  constexpr uint32_t kDecalOptions = 0x5;
  for (const uint16_t layout : {0, 1}) {
    TestPart part;
    const auto block = RoundedBlock(part);
    const auto decal =
        Decal(part, block, kTop, Level(3), {{8, 4}, {9.5, 6}}, {.wrap = true, .extend = true});
    const auto sketch = decal->GetSketch();
    // From here the feature is put into the state of an older document: a plain body instead of a
    // matched one, no state for the texts, and an old revision. Loading has to undo each of these.
    decal->SetIfApplyMask(false);
    decal->SetState(kBody, block);
    decal->SetNullState(kTexts);
    decal->SetRevision(67);
    // Revision 0 had no texts and no sketch; revision 1 had the layout of today.
    const auto laid = [layout](QoxDecalFeature& old, ZmoStream& out) {
      OldRecord(out).Ref(old.GetPictureSet()).Bool(old.IsDecalWrappedToFace());
      OldRecord(out).U32(kDecalOptions);
      if (layout == 1) OldRecord(out).Ref(old.GetTextStringSet()).Ref(old.GetSketch());
    };
    part.SaveAndReload(ZmoSaveOptions().LayRecord<QoxDecalFeature>(layout, laid));

    // The record of layout 0 names no sketch, yet the same sketch must be found again after
    // loading. The text set stays null there, although the state for the texts is filled in for
    // both layouts.
    EXPECT_EQ(decal->GetSketch(), sketch);
    EXPECT_EQ(decal->GetTextStringSet().IsNull(), layout == 0);
    EXPECT_TRUE(decal->IsDecalWrappedToFace() && !decal->IfApplyMask());
    EXPECT_TRUE(decal->IfExtendToAdjacentFaces());
    EXPECT_TRUE(decal->GetState<QoxTextStringSet>(kTexts));
    EXPECT_EQ(decal->GetState<QoxMatchedBody>(kBody)->GetBody(), block);
    EXPECT_TRUE(solids::Ok(part.RecomputeAll()));
    EXPECT_THAT(Marked(block), UnorderedElementsAre(kTop, kFillet));
  }
}

}  // namespace
