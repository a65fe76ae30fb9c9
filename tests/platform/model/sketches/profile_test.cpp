/*
 * Checks the path from sketch curves to loops, from loops to profiles and from profiles to
 * extruded bodies, and then how sketches follow what they depend on. Most extrusion tests draw a
 * sketch, extrude it, recompute the part and compare volume, area or face count with figures
 * worked out by hand. Changes to a sketch or a parameter reach the body only when the part is
 * recomputed, so checks on bodies come after that call.
 */
#include <numbers>

#include "platform/kernel/topology.h"
#include "platform/model/compute/engine.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/extrude_builder.h"
#include "platform/model/profiles/messages.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/sketches/annotations.h"
#include "platform/model/sketches/projection.h"
#include "platform/model/sketches/spline2.h"
#include "platform/model/states/simple_states.h"
#include "tests/support/sketches.h"
#include "tests/support/solids.h"
#include "tests/support/test_part.h"

namespace {

using namespace sketches;
using namespace QoxSketchUtil;
using QoxExtrusion::BodyOf;
using std::numbers::pi;

// Areas are rounded to six decimals so that they can be compared exactly, and sorted so that the
// order in which loops are found does not matter.
std::vector<double> LoopAreas(const Sketch& sketch) {
  std::vector<double> areas;
  for (const QoxLoop& loop : QoxLoop::FindClosed(sketch))
    areas.push_back(std::round(loop.GetArea() * 1e6) / 1e6);
  std::ranges::sort(areas);
  return areas;
}

TEST(Profile, FindsEachRegionAndPassesOverLooseEndsAndConstructionLines) {
  TestPart part;
  const Sketch sketch = Polygon(part.Part(), {{0, 0}, {0, 3}, {1, 3}, {4, 3}, {4, 0}, {1, 0}});
  // One loose line leaves the corner outwards and the next runs into the region; neither closes
  // anything, so the area stays 4 * 3 = 12.
  AddLines(sketch, {{4, 3}, {6, 6}});
  AddLines(sketch, {{4, 0}, {3, 1}});
  EXPECT_EQ(LoopAreas(sketch), std::vector{12.0});
  // The divider joins the outline's points at x = 1, splitting the region into 1 * 3 and 3 * 3.
  const auto divider = AddLines(sketch, {{1, 0}, {1, 3}}).front();
  EXPECT_EQ(LoopAreas(sketch), (std::vector{3.0, 9.0}));
  divider->SetFlag(QoxGeomFlag::kConstruction);
  EXPECT_EQ(LoopAreas(sketch), std::vector{12.0});
}

TEST(Profile, ChainsCurvesGivenInAnyOrderUnlessTheyBranchOrAreApart) {
  TestPart part;
  const Sketch sketch = SketchAt(part.Part());
  const auto middle = AddLines(sketch, {{1, 0}, {2, 0}}).front();
  AddArc(sketch, {2, -1}, {3, -1}, {2, 0});
  AddLines(sketch, {{1, 0}, {0, 1}});
  // The line given last becomes the first of the chain. It was drawn from (1, 0) to (0, 1) and has
  // to be run backwards, so the chain starts at (0, 1) and ends on the arc at (3, -1).
  const QoxLoop chain = QoxProfileUtil::NewPath(sketch)->GetLoops().front();
  EXPECT_FALSE(chain.IsClosed());
  EXPECT_EQ(chain.GetTraversals().front().AllocZuGeCurve2d()->startPoint(), ZuGePoint2d(0, 1));
  EXPECT_EQ(chain.GetTraversals().back().AllocZuGeCurve2d()->endPoint(), ZuGePoint2d(3, -1));
  EXPECT_FALSE(QoxProfileUtil::NewProfile(sketch));

  EXPECT_FALSE(QoxLoop::Chain({middle, AddCircle(sketch, {9, 9}, 1)}));
  // A third curve now meets the point (1, 0), so there is no single way through and no path is
  // made.
  AddLines(sketch, {{1, 0}, {1, 5}});
  EXPECT_FALSE(QoxProfileUtil::NewPath(sketch));
}

TEST(Extrusion, CutsHolesAndKeepsIslandsInThem) {
  TestPart part;
  const Sketch sketch = SketchAt(part.Part(), 5);
  AddCircle(sketch, {5, 3}, 1);
  AddCircle(sketch, {5, 3}, 2);
  AddRectangle(sketch, {0, 0}, {10, 6});
  const auto extrusion = Extrude(sketch, 4);
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  EXPECT_EQ(BodyOf(extrusion), part.Part()->GetStoredSolidBody());
  EXPECT_EQ(part.Part()->GetPartBox(), BBox({0, 0, 5}, {10, 6, 9}));
  // The plate loses a disc of 4 pi and the island gives back pi. The holed plate has 7 faces (4
  // sides, the hole's wall, top and bottom) and the island 3.
  EXPECT_TRUE(IsStableSolid(part, BodyOf(extrusion), {4 * (60 - 3 * pi), 10}));

  ObxBODY sheet;
  QoxExtrudeToolBodyBuilder cover({}, {}, {});
  ASSERT_TRUE(solids::Ok(ProfileOf(sketch)->BuildToolBody(cover, sheet)));
  EXPECT_NEAR(solids::Area(sheet), 60 - 3 * pi, 1e-6);
}

TEST(Extrusion, AppliesEachOperationAndDirection) {
  using enum QoxOperation;
  using enum QoxExtentDirection;
  const double slope = std::atan(0.25);
  // The block fills 64 below the sketch plane and the tool is a 2 x 2 square extruded by 4.
  // Symmetric means 2 to each side, so the intersection is 2 * 2 * 2 = 8. With the taper the
  // square widens by 0.25 per side and unit of depth, from 2 to 3 across, and the cut is a frustum
  // with end areas 4 and 9 and mean term 6.
  const std::pair<QoxExtrusion::Options, double> cases[] = {
      {{.operation = kJoin}, 64 + 16},
      {{.operation = kCut, .direction = kNegative}, 64 - 16},
      {{.operation = kIntersect, .direction = kSymmetric}, 8},
      {{.operation = kCut, .direction = kSymmetric, .taper = slope}, 64 - 2.0 / 3 * (4 + 6 + 9)},
  };
  for (const auto& [options, volume] : cases) {
    TestPart part;
    const auto block = part.Box({0, 0, -4}, {4, 4, 0});
    Extrude(Rectangle(part.Part(), {1, 1}, {3, 3}), 4, options);
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    EXPECT_TRUE(IsStableSolid(part, block, volume));
  }
}

// Each is halved by x = 2; the last is a plate made thicker, as the demonstration does.
TEST(Extrusion, MakesASolidThatBooleansReadInEachDirection) {
  using enum QoxExtentDirection;
  for (const auto& [direction, distance] :
       {std::pair{kPositive, 3.0}, {kNegative, 3.0}, {kSymmetric, 3.0}, {kNegative, 6.0}}) {
    TestPart part;
    const auto extrusion =
        Extrude(Rectangle(part.Part(), {0, 0}, {4, 2}), distance, {.direction = direction});
    ASSERT_TRUE(solids::Ok(part.Recompute()));
    // The rectangle's area is 4 * 2 = 8. The box starts at x = 2 and reaches past the body
    // elsewhere, so it shares exactly half.
    const double volume = 8 * distance;
    EXPECT_TRUE(
        CombinesWithABox(part, BodyOf(extrusion), volume, {{2, -1, -7}, {6, 3, 7}, volume / 2}));
  }
}

TEST(Extrusion, MakesASurfaceOfAnOpenPath) {
  TestPart part;
  const Sketch sketch = SketchAt(part.Part());
  AddLines(sketch, {{0, 0}, {3, 0}, {3, 4}});
  const auto surface =
      QoxExtrusion::Add(part.Part(), PathOf(sketch), 2, {.operation = QoxOperation::kSurface});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  // The path is 3 + 4 long and is drawn out by 2.
  EXPECT_NEAR(solids::Area(BodyOf(surface)->GetModelerBody()), 14, 1e-9);
  EXPECT_TRUE(part.Part()->GetSolidBodies().empty());
}

TEST(Extrusion, KeepsTheNamesOfItsFacesWhenSizesAndTheFaceCountChange) {
  TestPart part;
  const Sketch sketch = Rectangle(part.Part(), {0, 0}, {10, 6});
  const auto extrusion = Extrude(sketch, 4);
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  const auto face_at = [&](ZuGePoint3d middle) {
    return solids::FaceAt(BodyOf(extrusion)->GetModelerBody(), middle);
  };
  const auto faces = part.New<QoxFaceSet>(std::vector{face_at({5, 3, 4}), face_at({10, 3, 2})});

  sketch->DeleteGeometry({sketch->GetGeometriesOf<QoxLine2>().front()});
  AddLines(sketch, {{0, 0}, {5, -2}, {10, 0}});
  // The profile has lost one of its lines and must be led over the two new ones before the
  // recompute; a gap left unrepaired ends in kBrokenLoop, as a later test shows.
  QoxProfileUtil::RepairProfilesAndPaths(sketch);
  extrusion->GetState<QoxReal>(QoxExtrusion::kDistance)->EditValue(2);
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  // The new corner adds a triangle of 10 * 2 / 2 to the 60, and 70 * 2 = 140. Five sides and two
  // ends make 7 faces.
  EXPECT_TRUE(IsStableSolid(part, BodyOf(extrusion), {140, 7}));
  // The set was made from the old faces and must still give the top and the x = 10 side. The top's
  // middle moves to y = 2 because its outline now spans -2 to 6.
  EXPECT_EQ(faces->GetModelerFaces(), (std::vector{face_at({5, 2, 2}), face_at({10, 3, 1})}));
}

TEST(Extrusion, FailsOnABadProfileAndRecoversWhenTheSketchIsMended) {
  TestPart part;
  const Sketch sketch = Rectangle(part.Part(), {0, 0}, {4, 3});
  const auto extrusion = Extrude(sketch, 1);
  const auto corner = PointAt(sketch, {4, 3});
  // This pulls the side from (0, 3) across the bottom side at x = 1.5, so the outline crosses
  // itself.
  corner->SetPosition({2, -1});
  (void)part.Recompute();
  EXPECT_TRUE(FailsWith(extrusion, QoxProfileMessage::kSelfIntersecting));

  corner->SetPosition({4, 5});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  // The outline is now a trapezoid with sides 3 and 5 and width 4, so 16 in area and, at distance
  // 1, in volume.
  EXPECT_TRUE(HasFigures(BodyOf(extrusion), 16));

  sketch->DeleteGeometry({sketch->GetGeometriesOf<QoxLine2>().front()});
  EXPECT_EQ(part.Recompute().Code(), QoxProfileMessage::kBrokenLoop);
  // With no closed loop the extrusion gives up its last good solid: the body object remains but is
  // empty.
  EXPECT_TRUE(extrusion->IsComatose());
  EXPECT_TRUE(BodyOf(extrusion)->IsNull());
}

TEST(Sketch, FollowsWhatItProjectsAndOffsets) {
  TestPart part;
  const Sketch sketch = NewSketch(part.Fragment(), ZuGePlane::kYZPlane);
  const auto line = AddLines(sketch, {{0, 0}, {1, 0}}).front();
  const auto work_point = NewWorkPoint(part.Fragment(), {7, 1, 0});
  Zmo::New<QoxReferenceWorkPointId>(sketch, work_point, line->GetEndPoint());
  const auto offset = sketch->NewGeometry<QoxOffsetCurve2>(line, 2, PointAt(sketch, {8, 8}),
                                                           PointAt(sketch, {9, 9}));
  ASSERT_TRUE(solids::Ok(part.Recompute()));

  work_point->SetPoint({7, 0, 3});
  ASSERT_TRUE(solids::Ok(part.Recompute()));
  // On this plane sketch x is world y and sketch y is world z. The work point lands at (0, 3), so
  // the line runs straight up z, and the offset lies 2 to its left, at y = -2.
  EXPECT_EQ(offset->GetEndPoint()->GetPosition3d(), ZuGePoint3d(0, -2, 3));

  sketch->DeleteGeometry({line});
  EXPECT_TRUE(line) << "The offset needs it.";
  // Deleting both in one call lets the line go, since the curve that needed it goes too.
  sketch->DeleteGeometry({line, offset});
  EXPECT_FALSE(line);
}

TEST(Sketch, HasACheckSumThatOutlivesAReloadAndFollowsGeometryAndPlacement) {
  TestPart part;
  const size_t nodes_before = part.Fragment()->GetNodes().size();
  const Sketch sketch = SketchAt(part.Part());
  const auto circle = AddCircle(sketch, {1, 1}, 2);
  sketch->NewGeometry<QoxSpline2>(
      QoxCurve2::Points{PointAt(sketch, {0, 0}), PointAt(sketch, {1, 2}), PointAt(sketch, {3, 0})});
  const auto text = AddText(sketch, L"Rev A", {0, 0}, {2, 1});
  AddPicture(sketch, L"logo.png", {3, 3}, {5, 4});
  // The set keeps the sums seen so far; an insert reports true only for a new value, so each
  // change must give a sum unlike all earlier ones.
  std::set<uint32_t> sums = {sketch->GetCheckSumValue()};
  part.SaveAndReload();
  EXPECT_TRUE(sums.contains(sketch->GetCheckSumValue()));
  EXPECT_EQ(QoxFrameConstraint::Of(text)->GetLines().size(), 4u);

  circle->SetRadius(3);
  EXPECT_TRUE(sums.insert(sketch->GetCheckSumValue()).second);
  sketch->SetPlacement(ZuGeMatrix3d::translation({0, 0, 1}));
  EXPECT_TRUE(sums.insert(sketch->GetCheckSumValue()).second);

  QoxFeatureUtil::DeleteNodes({sketch});
  // Deleting the sketch must take its points, curves, text, picture and frames along, or the count
  // would stay above where it began.
  EXPECT_EQ(part.Fragment()->GetNodes().size(), nodes_before);
}

}  // namespace
