/*
 * Checks how bodies are united, subtracted, intersected, split, stitched and freed of cavities.
 * Most tests build simple solids, run one operation and compare volume and number of faces, which
 * together show both a wrong shape and faces that were merged or divided by mistake. An operation
 * changes the target in place and uses up the tool, so loops build fresh bodies for each round.
 * Handles and marks taken beforehand show which faces lived on. Two helpers supply the tools for
 * splitting round bodies: a flat disk and an upright wall.
 */
#include "platform/kernel/boolean.h"

#include <numbers>

#include "platform/geometry/arc.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/extrude.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/silhouette.h"
#include "platform/kernel/stitch.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

using enum ObxBooleanType;
using std::numbers::pi;

// The tool is two boxes of 32 that share 12, so it has 52, of which 20 lies inside the base of 64.
// That gives 64 + 52 - 20 = 96, 64 - 20 = 44, and 20.
TEST(Boolean, GivesTheVolumeOfEachOperation) {
  for (const auto& [type, volume] :
       {std::pair{kUnite, 96.0}, {kSubtract, 44.0}, {kIntersect, 20.0}}) {
    const ObxBODY base = Box({0, 0, 0}, {4, 4, 4}), tool = Box({2, 0, 0}, {6, 2, 4});
    ASSERT_TRUE(Ok(obx::unite(Box({3, 1, 0}, {7, 3, 4}), tool)));
    bool had_effect = false;
    ASSERT_TRUE(Ok(obx::boolean(tool, base, type, {}, &had_effect)));
    EXPECT_NEAR(Volume(base), volume, 1e-9);
    EXPECT_TRUE(IsValid(base));
    EXPECT_TRUE(had_effect);
    EXPECT_TRUE(tool.IsNULL());
  }
}

TEST(Boolean, MergesFacesUnlessToldNotTo) {
  // Unmerged, four sides of each box stay apart next to the two ends, making 10 faces, and the 12
  // + 12 edges lose the 4 that both boxes share. Merged, the result is a plain box again.
  for (const auto& [merge, faces, edges] : {std::tuple{true, 6u, 12u}, {false, 10u, 20u}}) {
    const ObxBODY body = Box({0, 0, 0}, {10, 10, 10});
    const ObxFACE top = FaceAt(body, {5, 5, 10});
    ASSERT_TRUE(Ok(obx::boolean(Box({10, 0, 0}, {20, 10, 10}), body, kUnite, {merge})));
    EXPECT_TRUE(IsSolid(body, 2000, faces));
    EXPECT_EQ(obx::get_all_edges(body).size(), edges);
    // The handle to the target's top face lives on in both cases and covers the whole new top if
    // faces are merged.
    EXPECT_NEAR(Area(top), merge ? 200 : 100, 1e-9);
  }
}

TEST(Boolean, MergesCylindersUnlessTheirSeamsDifferAndHarmsNoCopy) {
  for (const auto& [turn, faces] : {std::pair{0.0, 9u}, {1.0, 10u}}) {
    const ObxBODY body = Cylinder({0, 0, 0}, 1, 2), tool = Cylinder({0, 0, 2}, 1, 2);
    // The turn moves only the seam and not the shape. It has to come before the small box is
    // added, or the two small boxes would no longer meet.
    ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::rotation(turn, ZuGeVector3d::kZAxis), tool)));
    ASSERT_TRUE(Ok(obx::unite(Box({5, 0, 0}, {6, 1, 1}), body)));
    ASSERT_TRUE(Ok(obx::unite(Box({6, 0, 0}, {7, 1, 1}), tool)));
    const ObxBODY kept = Copy(body);
    // The small boxes merge into one of six faces. The cylinders add three if their sides become
    // one face and four if differing seams keep them apart.
    ASSERT_TRUE(Ok(obx::unite(tool, body)));
    EXPECT_TRUE(IsSolid(body, 4 * pi + 2, faces));
    // The copy is checked after the union, because merging must not reach into geometry that the
    // copy may have in common with the body.
    EXPECT_TRUE(IsSolid(kept, 2 * pi + 1, 9));
  }
}

TEST(Boolean, LeavesAFaceWholeAcrossItsSeam) {
  for (const bool merge : {true, false}) {
    const ObxBODY body = Cylinder({0, 0, 0}, 1, 2);
    // The half that stays has the seam in the middle of its round side. The result must still be
    // four faces and six edges, whether or not merging is on, so the seam may not show up as an
    // edge.
    ASSERT_TRUE(Ok(obx::boolean(Box({-2, -2, -1}, {0, 2, 3}), body, kSubtract, {merge})));
    EXPECT_TRUE(IsSolid(body, pi, 4));
    EXPECT_EQ(obx::get_all_edges(body).size(), 6u);
  }
}

TEST(Boolean, NoMergeMarksKeepFacesApart) {
  // The union leaves 10 faces and the hole adds one, which gives 11 when marks keep them apart.
  // Without marks the two tops and the two bottoms merge, leaving 9.
  for (const auto& [marked, faces] : {std::pair{true, 11u}, {false, 9u}}) {
    const ObxBODY body = Box({0, 0, 0}, {10, 10, 10});
    ASSERT_TRUE(Ok(obx::boolean(Box({10, 0, 0}, {20, 10, 10}), body, kUnite, {false})));
    if (marked) {
      ASSERT_TRUE(Ok(obx::add_no_merge_attributes(body)));
    }
    // The hole touches a top and a bottom face; the sides stay divided either way.
    ASSERT_TRUE(Ok(obx::subtract(Cylinder({5, 5, -1}, 1, 12), body)));
    EXPECT_TRUE(IsSolid(body, 2000 - 10 * pi, faces));
  }
}

TEST(Boolean, WithoutEffectKeepsEveryHandleInOrder) {
  // The second case has overlapping bounding boxes only: the ball of radius 1.5 is about 1.73 away
  // from the corner (4, 4, 4). The flush cases share a face with the body, where a needless split
  // or a new face would be easiest to miss.
  const std::vector<std::tuple<const char*, ObxBooleanType, ObxBODY>> cases{
      {"far away", kSubtract, Box({9, 9, 9}, {10, 10, 10})},
      {"boxes overlap", kSubtract, Sphere({5, 5, 5}, 1.5)},
      {"touches a face", kSubtract, Box({1, 1, 4}, {2, 2, 5})},
      {"inside", kUnite, Box({1, 1, 1}, {2, 2, 2})},
      {"inside and flush", kUnite, Box({0, 1, 1}, {2, 2, 4})},
      {"around", kIntersect, Box({0, -1, -1}, {5, 5, 5})},
      {"empty", kUnite, obx::make_empty_body({})}};
  for (const auto& [what, type, tool] : cases) {
    const ObxBODY body = Box({0, 0, 0}, {4, 4, 4});
    const std::vector<ObxENTITY> before = obx::get_all_entities(body);
    // The flag starts out true so that the call has to clear it.
    bool had_effect = true;
    ASSERT_TRUE(Ok(obx::boolean(tool, body, type, {}, &had_effect))) << what;
    EXPECT_FALSE(had_effect) << what;
    EXPECT_EQ(obx::get_all_entities(body), before) << what;
    // The tool is used up even when it changes nothing.
    EXPECT_TRUE(tool.IsNULL()) << what;
  }
}

TEST(Boolean, MakesSeveralLumpsAndTheEmptyBody) {
  const ObxBODY body = Box({0, 0, 0}, {1, 1, 1});
  const ObxLUMP first = obx::get_lump(body);
  ASSERT_TRUE(Ok(obx::unite(Box({5, 0, 0}, {7, 1, 1}), body)));
  EXPECT_THAT(obx::get_all_lumps(body), testing::ElementsAre(first, testing::_));
  EXPECT_TRUE(IsSolid(body, 3, 12));

  ASSERT_TRUE(Ok(obx::intersect(Box({6, 0, 0}, {9, 1, 1}), body)));
  EXPECT_TRUE(IsSolid(body, 1, 6));
  // The intersection leaves only the part from x = 6 to 7, so the lump at the origin is gone and
  // its handle is null.
  EXPECT_TRUE(first.IsNULL());

  ASSERT_TRUE(Ok(obx::subtract(Copy(body), body)));
  // A body with nothing left is still a body: its handle stays valid and the next union fills it
  // again.
  EXPECT_TRUE(obx::is_empty_body(body));
  ASSERT_TRUE(Ok(obx::unite(Box({0, 0, 0}, {2, 1, 1}), body)));
  EXPECT_TRUE(IsSolid(body, 2, 6));
}

TEST(Boolean, RefusesOperandsThatMakeNoSense) {
  const ObxBODY body = Box({0, 0, 0}, {1, 1, 1});
  EXPECT_EQ(obx::unite(body, body).Code(), obx::kSameBody);
  EXPECT_EQ(obx::unite({}, body).Code(), obx::kNullEntity);
  EXPECT_EQ(obx::unite(body, {}).Code(), obx::kNullEntity);
  EXPECT_EQ(obx::unite(Square({0, 0, 0}, 3, 3), body).Code(), obx::kMixedDimensions);
  // None of the refused calls may have touched the target.
  EXPECT_TRUE(IsSolid(body, 1, 6));
}

TEST(Boolean, CombinesSheetsAndWires) {
  const ObxBODY sheet = Square({0, 0, 0}, 4, 4);
  ASSERT_TRUE(Ok(obx::unite(Square({2, 2, 0}, 4, 4), sheet)));
  ASSERT_TRUE(Ok(obx::subtract(Square({1, 1, 0}, 1, 1), sheet)));
  ASSERT_TRUE(Ok(obx::subtract(Cylinder({4.5, 4.5, -1}, 1, 2), sheet)));
  // The squares cover 16 + 16 - 4 = 28. The small square takes 1 and the cylinder takes pi,
  // leaving one face with an outline and two holes.
  EXPECT_NEAR(Area(sheet), 28 - 1 - pi, 1e-9);
  EXPECT_EQ(obx::get_all_faces(sheet).size(), 1u);
  EXPECT_EQ(obx::get_all_loops(sheet).size(), 3u);

  const ObxBODY wire = Polyline({{0, 0, 0}, {4, 0, 0}});
  ASSERT_TRUE(Ok(obx::unite(Polyline({{4, 0, 0}, {4, 4, 0}}), wire)));
  EXPECT_EQ(obx::get_all_wires(wire).size(), 1u);
  // The box removes x from 1 to 2. That leaves a short piece on its own and a longer one still
  // joined to the upright edge: two wires, three edges.
  ASSERT_TRUE(Ok(obx::subtract(Box({1, -1, -1}, {2, 1, 1}), wire)));
  EXPECT_EQ(obx::get_all_wires(wire).size(), 2u);
  EXPECT_EQ(obx::get_all_edges(wire).size(), 3u);
}

TEST(Boolean, ASheetCutsAwayWhatLiesBehindIt) {
  // The sheet lies at z = 1 and faces up, so subtracting it removes the 16 below and leaves 48.
  // Reversing the sheet swaps the sides, and intersecting keeps what subtracting would remove.
  for (const auto& [type, reversed, volume] :
       {std::tuple{kSubtract, false, 48.0}, {kSubtract, true, 16.0}, {kIntersect, false, 16.0}}) {
    const ObxBODY body = Box({0, 0, 0}, {4, 4, 4}), sheet = Square({-1, -1, 1}, 6, 6);
    if (reversed) {
      ASSERT_TRUE(Ok(obx::reverse_body(sheet)));
    }
    ASSERT_TRUE(Ok(obx::boolean(sheet, body, type)));
    EXPECT_TRUE(IsSolid(body, volume, 6));
  }

  const ObxBODY body = Box({0, 0, 0}, {4, 4, 4});
  // This sheet ends at x = 2, halfway through the box. It has no complete front and back within
  // the body, so the call fails and the body stays whole.
  EXPECT_EQ(obx::subtract(Square({-1, -1, 1}, 3, 6), body).Code(), obx::kToolDoesNotDivide);
  EXPECT_TRUE(IsSolid(body, 64, 6));

  const ObxBODY wall = Square({0, 0, 0}, 4, 4);
  // The wall now stands on the x axis, 4 wide and 4 high. Cutting off what lies below z = 1 leaves
  // 4 * 3 = 12.
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kXAxis), wall)));
  ASSERT_TRUE(Ok(obx::make_body_2d(wall)));
  ASSERT_TRUE(Ok(obx::subtract(Square({-1, -1, 1}, 6, 6), wall)));
  EXPECT_NEAR(Area(wall), 12, 1e-9);
}

TEST(SplitBody, MakesABodyOfEachPiece) {
  const ObxBODY body = Box({0, 0, 0}, {4, 4, 4}), tool = Square({-1, -1, 1}, 6, 6);
  obx::set_mark(obx::get_face(tool), "cut");
  std::vector<ObxBODY> pieces;
  // Only the first tool counts: the null one is passed over, and the last reaches only halfway
  // through and divides nothing, which is no error here.
  ASSERT_TRUE(Ok(obx::split_body(body, {tool, {}, Square({-1, -1, 3}, 3, 6)}, pieces, {})));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(std::min(Volume(pieces[0]), Volume(pieces[1])), 16, 1e-9);
  // Both sides of the cut take over the mark of the tool's face.
  for (const ObxBODY& piece : pieces) EXPECT_EQ(obx::find_marked_faces(piece, "cut").size(), 1u);
  EXPECT_TRUE(body.IsNULL());

  ASSERT_TRUE(Ok(obx::unite(pieces[1], pieces[0])));
  EXPECT_NEAR(Volume(pieces[0]), 64, 1e-9);
  EXPECT_TRUE(IsValid(pieces[0]));

  ASSERT_TRUE(
      Ok(obx::split_body(Square({0, 0, 0}, 4, 4), {Cylinder({2, 2, -1}, 1, 2)}, pieces, {})));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(std::min(Area(pieces[0]), Area(pieces[1])), pi, 1e-9);
}

// A flat disk about the z axis at height 0.
ObxBODY Disk(double radius) {
  const ZuGeCircArc3d circle({0, 0, 0}, ZuGeVector3d::kZAxis, radius);
  ObxBODY disk;
  // The cast gives the list the type of the base class pointer that build_wire takes.
  EXPECT_TRUE(Ok(obx::build_wire({static_cast<const ZuGeCurve3d*>(&circle)}, disk, {})));
  EXPECT_TRUE(Ok(obx::cover_planar_wire(disk)));
  return disk;
}

// A patch spanned over the outline of a ball, as found, falls short of the ball or reaches past it
// by a little; along the silhouette it still halves it, and otherwise it cannot.
TEST(SplitBody, HalvesABallAlongItsSilhouetteByAPatchThatFallsJustShort) {
  // The radii miss the ball's radius of 2 by half the gap, once inside and once outside. The last
  // argument of split_body is what allows for this.
  for (const double radius : {2 - obx::kSilhouetteGap / 2, 2 + obx::kSilhouetteGap / 2}) {
    SCOPED_TRACE(radius);
    std::vector<ObxBODY> pieces;
    ASSERT_TRUE(Ok(obx::split_body(Sphere({0, 0, 0}, 2), {Disk(radius)}, pieces, {}, true)));
    ASSERT_EQ(pieces.size(), 2u);
    // Within the gap the cut face may stand in for the ball's.
    for (const ObxBODY& half : pieces) {
      EXPECT_TRUE(IsValid(half));
      EXPECT_EQ(obx::get_all_faces(half).size(), 2u);
      // Half the ball is 16 pi / 3. The tolerance is the area of the equator's disk, 4 pi, times
      // the gap, as if the cut were off by the gap over its whole area.
      EXPECT_NEAR(Volume(half), 16 * pi / 3, obx::kSilhouetteGap * 4 * pi);
    }
  }
  std::vector<ObxBODY> pieces;
  const WyxResult plain =
      obx::split_body(Sphere({0, 0, 0}, 2), {Disk(2 - obx::kSilhouetteGap / 2)}, pieces, {});
  // Without that allowance the call may fail or return some other number of pieces; both are
  // accepted, as long as it does not halve the ball.
  EXPECT_FALSE(plain.Succeeded() && pieces.size() == 2) << pieces.size();
}

TEST(Silhouette, OfABallIsItsEquatorWhichAPatchSpansToHalveIt) {
  const ObxBODY ball = Sphere({0, 0, 0}, 2);
  ObxBODY outline;
  ASSERT_TRUE(Ok(obx::make_silhouette_wires(ball, ZuGeVector3d::kZAxis, {}, outline)));
  // An empty outline would leave the loop below with nothing to check, and it would pass.
  ASSERT_FALSE(obx::get_all_edges(outline).empty());
  for (const ObxVERTEX& vertex : obx::get_all_vertices(outline)) {
    const ZuGePoint3d at = obx::get_position(vertex);
    EXPECT_NEAR(at.z, 0, obx::kSilhouetteGap);
    EXPECT_NEAR(at.asVector().length(), 2, obx::kSilhouetteGap);
  }
  ASSERT_TRUE(Ok(obx::cover_planar_wire(outline)));
  std::vector<ObxBODY> pieces;
  ASSERT_TRUE(Ok(obx::split_body(ball, {outline}, pieces, {}, true)));
  ASSERT_EQ(pieces.size(), 2u);
  for (const ObxBODY& half : pieces)
    EXPECT_NEAR(Volume(half), 16 * pi / 3, obx::kSilhouetteGap * 4 * pi);

  // Seen along its own plane the flat square has no outline, and the call says so with a code of
  // its own.
  ObxBODY none;
  EXPECT_EQ(
      obx::make_silhouette_wires(Square({0, 0, 0}, 2, 2), ZuGeVector3d::kXAxis, {}, none).Code(),
      obx::kNoSilhouette);
}

// A wall through the z axis, at `angle` from the x axis; the cylinder's seam lies at 0.
ObxBODY WallThroughTheAxis(double angle) {
  // The wall reaches 3 to either side of the axis and from z = -1 to 5. It thus sticks out by 1
  // all around a cylinder of radius 2 and height 4, as it must in order to divide it.
  const ZuGeVector3d along(std::cos(angle), std::sin(angle), 0);
  return Made(
      obx::make_polygon,
      std::vector<ZuGePoint3d>{ZuGePoint3d(0, 0, -1) - 3 * along, ZuGePoint3d(0, 0, -1) + 3 * along,
                               ZuGePoint3d(0, 0, 5) + 3 * along, ZuGePoint3d(0, 0, 5) - 3 * along});
}

// Where the cut misses the seam, one half holds it, which must not divide its side.
TEST(SplitBody, HalvesACylinderAlongItsAxisIntoHalvesOfFourFaces) {
  // At 0 the wall passes through the seam. At the other two angles one half has the seam within
  // its round side.
  for (const double angle : {0.0, pi / 2, 1.0}) {
    SCOPED_TRACE(angle);
    std::vector<ObxBODY> pieces;
    ASSERT_TRUE(
        Ok(obx::split_body(Cylinder({0, 0, 0}, 2, 4), {WallThroughTheAxis(angle)}, pieces, {})));
    ASSERT_EQ(pieces.size(), 2u);
    // Each half has 8 pi of volume and four faces: half the side, the cut and two ends.
    for (const ObxBODY& half : pieces) EXPECT_TRUE(IsSolid(half, 8 * pi, 4));

    // Subtracting keeps one half only, so the wall is also reversed to check the other, with and
    // without the seam.
    for (const bool reversed : {false, true}) {
      const ObxBODY cylinder = Cylinder({0, 0, 0}, 2, 4), wall = WallThroughTheAxis(angle);
      if (reversed) {
        ASSERT_TRUE(Ok(obx::reverse_body(wall)));
      }
      ASSERT_TRUE(Ok(obx::subtract(wall, cylinder)));
      EXPECT_TRUE(IsSolid(cylinder, 8 * pi, 4));
    }
  }
}

TEST(Stitch, ClosesSixSquaresIntoASolidAndKeepsTheirHandles) {
  const ObxBODY body = Square({0, 0, 0}, 2, 2);
  const ObxFACE bottom = obx::get_face(body);
  const ZuGeVector3d x = ZuGeVector3d::kXAxis, y = ZuGeVector3d::kYAxis;
  // Quarter turns about the centre of the cube take the bottom square to the other five sides. A
  // half turn about y is left out, as it would cover the top a second time.
  for (const auto& [axis, turns] : {std::pair{x, 1}, {x, 2}, {x, 3}, {y, 1}, {y, 3}}) {
    const ObxBODY side = Square({0, 0, 0}, 2, 2);
    obx::set_mark(obx::get_face(side), "side");
    ASSERT_TRUE(
        Ok(obx::transform_body(ZuGeMatrix3d::rotation(turns * pi / 2, axis, {1, 1, 1}), side)));
    ASSERT_TRUE(Ok(obx::stitch(body, side)));
  }
  EXPECT_TRUE(IsSolid(body, 8, 6));
  EXPECT_EQ(FaceAt(body, {1, 1, 0}), bottom);
  EXPECT_EQ(obx::find_marked_faces(body, "side").size(), 5u);
}

TEST(RemoveInternalVoids, FillsCavitiesAndDropsWhatLayInThem) {
  const ObxBODY body = Box({0, 0, 0}, {6, 6, 6});
  const std::vector<ObxFACE> outside = obx::get_all_faces(body);
  ASSERT_TRUE(Ok(obx::subtract(Box({1, 1, 1}, {5, 5, 5}), body)));
  // The ball has to come after the cavity is cut. United with the full box, it would simply vanish
  // into it.
  ASSERT_TRUE(Ok(obx::unite(Sphere({3, 3, 3}, 1), body)));
  ASSERT_TRUE(Ok(obx::combine_bodies({Box({7, 0, 0}, {8, 1, 1})}, body)));
  ASSERT_TRUE(Ok(obx::remove_internal_voids(body)));
  // The big box is full again with 216, and the separate box adds 1; each has six faces. The ball
  // is gone along with the cavity that held it.
  EXPECT_TRUE(IsSolid(body, 217, 12));
  // The outer faces of the big box must be the very ones it had before the cavity was cut, in the
  // same order.
  EXPECT_EQ(obx::get_all_faces(obx::get_lump(body)), outside);
}

}  // namespace
