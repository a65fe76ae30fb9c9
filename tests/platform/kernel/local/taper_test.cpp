/*
 * Leans faces of solids about a plane, an edge or a parting line, and fills in the shadow under
 * round faces. Angles are mostly given by their slope, so the wedges gained or lost can be worked
 * out by hand and compared with the volume. Faces and edges are looked up by their middles on the
 * body about to change, after any split that creates them. Refused requests are followed by a
 * check that the body kept its volume.
 */
#include "platform/kernel/taper.h"

#include "platform/kernel/errors.h"
#include "platform/kernel/split_faces.h"

#include <cmath>
#include <numbers>

#include "tests/support/solids.h"

namespace {

using namespace solids;
using std::numbers::pi;

const ZuGeVector3d kUp(0, 0, 1), kDown(0, 0, -1);
// Named by slope: over the block's height of 4, a quarter moves the far edge by 1.
const double kQuarter = std::atan(0.25), kHalf = std::atan(0.5);

ObxBODY Block() { return Box({0, 0, 0}, {10, 6, 4}); }

std::vector<ObxFACE> Sides(const ObxBODY& block) {
  return {FaceAt(block, {0, 3, 2}), FaceAt(block, {10, 3, 2}), FaceAt(block, {5, 0, 2}),
          FaceAt(block, {5, 6, 2})};
}

TEST(Taper, LeansFacesInwardAlongThePullAboutAPlane) {
  const ObxBODY block = Block();
  // The sides stay fixed at z = 0 and move in by 1 at the top. The section halfway up is 9 by 5,
  // so the volume is 4 / 6 * (60 + 4 * 45 + 32) = 544 / 3.
  ASSERT_TRUE(Ok(obx::taper_faces_about_plane(block, {Sides(block), kUp, kQuarter}, {0, 0, 0})));
  // A frustum of a pyramid from 10 by 6 to 8 by 4, 4 high.
  EXPECT_TRUE(IsSolid(block, 544.0 / 3, 6));
  EXPECT_NEAR(Area(FaceAt(block, {5, 3, 4})), 32, 1e-6);
}

TEST(Taper, LeansAFaceAboutItsFixedEdge) {
  const ObxBODY block = Block();
  ASSERT_TRUE(Ok(obx::taper_faces_about_edges(block, {{FaceAt(block, {10, 3, 2})}, kUp, kQuarter},
                                              {EdgeAt(block, {10, 3, 0})})));
  // The lost wedge is 4 high, 1 deep at the top and 6 long, which is 12 of the 240.
  EXPECT_TRUE(IsSolid(block, 228, 6));

  const ObxBODY cylinder = Cylinder({0, 0, 0}, 2, 5);
  const ObxFACE side = FaceAt(cylinder, {0, 0, 2.5});
  // The bottom circle is the hinge and keeps its radius of 2, while the top, 5 higher, shrinks to
  // about 1.56.
  const double angle = 5 * pi / 180, top = 2 - 5 * std::tan(angle);
  ASSERT_TRUE(Ok(
      obx::taper_faces_about_edges(cylinder, {{side}, kUp, angle}, {EdgeAt(cylinder, {0, 0, 0})})));
  EXPECT_TRUE(IsSolid(cylinder, pi * 5 / 3 * (4 + 2 * top + top * top), 3));
}

TEST(Taper, LeansEachSideOfAPlaneItsOwnWay) {
  const ObxBODY block = Block();
  ASSERT_TRUE(Ok(obx::split_faces(Square({9, -1, 1}, 2, 8), block, {{FaceAt(block, {10, 3, 2})}})));
  const ObxFACE above = FaceAt(block, {10, 3, 2.5}), below = FaceAt(block, {10, 3, 0.5});
  ASSERT_TRUE(Ok(obx::taper_faces_about_plane_two_sided(block, {{above}, kUp, kQuarter},
                                                        {{below}, kDown, kHalf}, {0, 0, 1})));
  // Above z = 1 the face moves in by 3 * 0.25 at the top and loses 6.75. Below, pulled down, it
  // moves in by 1 * 0.5 at the bottom and loses 1.5.
  EXPECT_TRUE(IsSolid(block, 231.75, 7));

  // A face that was not divided beforehand leans by parts, as each side of the plane says.
  const ObxBODY whole = Block();
  // The second list is empty: the face is named once, and the part below the plane takes the
  // second pull and angle. The result matches the one divided by hand, including the seventh face.
  ASSERT_TRUE(Ok(obx::taper_faces_about_plane_two_sided(
      whole, {{FaceAt(whole, {10, 3, 2})}, kUp, kQuarter}, {{}, kDown, kHalf}, {0, 0, 1})));
  EXPECT_TRUE(IsSolid(whole, 231.75, 7));
}

TEST(Taper, CastsTheShadowOfARoundRidge) {
  const ObxBODY body = Block();
  ASSERT_TRUE(Ok(obx::unite(
      Made(obx::make_cylinder, ZuGePoint3d(5, 0, 4.6), ZuGeVector3d(0, 6, 0), 1.0), body)));
  const ObxFACE ridge = FaceAt(body, {5, 3, 4.8});
  const double angle = std::atan(0.75);
  ASSERT_TRUE(Ok(obx::taper_shadow_faces(body, {{ridge}, kUp, angle})));
  // In section, the leaning walls touch the circle 0.8 to either side of the axis at z = 5.2 and
  // reach the block 1.7 out. That trapezoid is 1.2 high and has an area of 3. The cap above it
  // adds pi / 2 - angle - 0.48, and the ridge is 6 long.
  EXPECT_NEAR(Volume(body), 240 + 6 * (pi / 2 - angle + 2.52), 1e-6);
  EXPECT_TRUE(IsValid(body));
  const BBox box = obx::get_entity_box(body);
  EXPECT_NEAR(box.max.z, 5.6, 1e-6);
}

TEST(Taper, RefusesWhatItCannotLeanAndLeavesTheBody) {
  const ObxBODY sphere = Sphere({0, 0, 0}, 2);
  const WyxResult result =
      obx::taper_faces_about_plane(sphere, {obx::get_all_faces(sphere), kUp, 0.1}, {0, 0, 0});
  EXPECT_EQ(result.Code(), obx::kCannotTaperSurface);
  EXPECT_NEAR(Volume(sphere), 32 * pi / 3, 1e-6);

  const ObxBODY block = Block();
  // The edge lies at x = 0 and does not bound the face at x = 10, so it cannot serve as its hinge.
  EXPECT_EQ(obx::taper_faces_about_edges(block, {{FaceAt(block, {10, 3, 2})}, kUp, 0.1},
                                         {EdgeAt(block, {0, 3, 0})})
                .Code(),
            obx::kNoFixedEdgeOfFace);
  // This edge does bound the face but runs straight up, parallel to the pull, so turning about it
  // would not lean the face.
  EXPECT_EQ(obx::taper_faces_about_edges(block, {{FaceAt(block, {10, 3, 2})}, kUp, 0.1},
                                         {EdgeAt(block, {10, 0, 2})})
                .Code(),
            obx::kFixedEdgeAlongPull);
  EXPECT_TRUE(IsSolid(block, 240, 6));
}

TEST(Taper, LeansAConeToTheAngleOrByIt) {
  const double angle = 5 * pi / 180;
  const auto frustum = [](double lean) {
    const double top = 2 - 5 * std::tan(lean);
    return pi * 5 / 3 * (4 + 2 * top + top * top);
  };
  // An absolute angle is measured from the pull, so the second step changes nothing and the lean
  // stays 5 degrees. A relative one adds to the lean already there and ends at 10.
  for (const bool relative : {false, true}) {
    const ObxBODY cone = Cylinder({0, 0, 0}, 2, 5);
    for (int step = 1; step <= 2; ++step) {
      const ObxFACE side = FaceAt(cone, {0, 0, 2.5});
      ASSERT_TRUE(Ok(obx::taper_faces_about_edges(cone, {{side}, kUp, angle, relative},
                                                  {EdgeAt(cone, {0, 0, 0})})));
    }
    EXPECT_TRUE(IsSolid(cone, frustum(relative ? 2 * angle : angle), 3)) << relative;
  }
}

TEST(Taper, CastsTheShadowOfABallByMarchingRoundIt) {
  const ObxBODY body = Block();
  ASSERT_TRUE(Ok(obx::unite(Sphere({5, 3, 4.6}, 1), body)));
  const double angle = std::atan(0.75);
  ASSERT_TRUE(Ok(obx::taper_shadow_faces(body, {{FaceAt(body, {5, 3, 4.8})}, kUp, angle})));
  // A cone from a circle of radius 0.8 at 5.2 down to one of 1.7 on the block, and the cap above.
  const double cone = pi * 1.2 / 3 * (1.7 * 1.7 + 1.7 * 0.8 + 0.8 * 0.8);
  // The cap of the unit ball from z = 5.2 to its top at 5.6, 0.4 high.
  const double cap = pi * 0.4 * 0.4 * (3 - 0.4) / 3;
  // The margin is wider than the 1e-6 used for the straight ridge, whose walls are flat.
  EXPECT_NEAR(Volume(body), 240 + cone + cap, 1e-3);
  EXPECT_TRUE(IsValid(body));
}

}  // namespace

// The block's face at x = 10, divided at z = 2, leans out about the line: a wedge of 3 on each side
// by a quarter, of 6 by a half.
TEST(Draft, LeansTheFacesOfEachSideOutAboutTheLine) {
  using enum ObxDraft::Sides;
  for (const auto& [sides, volume] :
       {std::pair{kAhead, 243.0}, {kBothAlike, 246.0}, {kBothApart, 249.0}}) {
    SCOPED_TRACE(static_cast<int>(sides));
    const ObxBODY block = Block();
    ASSERT_TRUE(
        Ok(obx::split_faces(Square({9, -1, 2}, 2, 8), block, {{FaceAt(block, {10, 3, 2})}})));
    // The edge at z = 2 exists only after the split, so it is looked up here and not before.
    const std::vector<ObxEDGE> line{EdgeAt(block, {10, 3, 2})};
    // With the same pull and angle, the taper calls above take material away, while the draft adds
    // it.
    ObxDraft draft(block, kUp, kQuarter);
    draft.set_draft_faces({FaceAt(block, {10, 3, 3})}, line);
    // The steeper angle behind the line counts only for kBothApart. kAhead leaves these faces
    // upright, and kBothAlike leans them by the first angle, hence 243 and 246.
    draft.set_draft_faces_behind({FaceAt(block, {10, 3, 1})}, line, kHalf);
    draft.set_min_angle_side(sides);
    ASSERT_TRUE(Ok(draft.compute()));
    EXPECT_TRUE(IsSolid(block, volume, 7));
  }
}

TEST(Draft, RefusesAFaceWithoutAHingeAndLeavesTheBody) {
  const ObxBODY block = Block();
  ASSERT_TRUE(Ok(obx::split_faces(Square({9, -1, 2}, 2, 8), block, {{FaceAt(block, {10, 3, 2})}})));
  ObxDraft along(block, kUp, kQuarter);
  along.set_draft_faces({FaceAt(block, {10, 3, 3})}, {EdgeAt(block, {10, 0, 3})});
  EXPECT_EQ(along.compute().Code(), obx::kFixedEdgeAlongPull);
  // No faces were set, so there is nothing to lean.
  EXPECT_EQ(ObxDraft(block, kUp, kQuarter).compute().Code(), obx::kNullEntity);
  EXPECT_TRUE(IsSolid(block, 240, 7));
}

TEST(Taper, FindsTheEdgeOfAFaceNearestToAPointAndTheWayIntoTheFace) {
  const ObxBODY block = Block();
  const ObxFACE face = FaceAt(block, {10, 3, 2});
  // The points may lie off the face. From (10, 5, 0.5) the bottom edge is 0.5 away and the side
  // edge at y = 6 is 1 away, so the bottom one is chosen.
  for (const auto& [near, at, into] :
       {std::tuple{ZuGePoint3d(10.5, 3, 4.2), ZuGePoint3d(10, 3, 4), ZuGeVector3d(0, 0, -1)},
        {{11, 0.1, 2}, {10, 0, 2}, {0, 1, 0}},
        {{10, 5, 0.5}, {10, 5, 0}, {0, 0, 1}}}) {
    ZuGePoint3d point;
    ZuGeVector3d direction;
    const ObxEDGE edge = ObxTaper::get_closest_edge_on_face(face, near, point, direction);
    EXPECT_EQ(obx::get_ordered_faces_on_edge(edge).size(), 2u);
    EXPECT_NEAR(point.distanceTo(at), 0, 1e-9);
    EXPECT_NEAR((direction - into).length(), 0, 1e-9);
  }
  // The edge of a sheet bounds one face only.
  const ObxBODY sheet = Square({0, 0, 0}, 2, 2);
  ZuGePoint3d point;
  // Starts away from zero, so that the check below shows the call itself cleared it. An edge is
  // still returned, but with no direction into the face.
  ZuGeVector3d direction(1, 1, 1);
  EXPECT_TRUE(ObxTaper::get_closest_edge_on_face(obx::get_all_faces(sheet)[0], {1, -1, 0}, point,
                                                 direction));
  EXPECT_TRUE(direction.isZeroLength());
}
