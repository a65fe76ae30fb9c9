/*
 * Checks what happens to bodies and to the handles on their parts when a body is moved, copied,
 * reversed, cut or rolled back. Handles are the common thread: an operation that keeps a face must
 * keep its handle, and one that removes it must leave the handle null. A const handle does not
 * make its body constant, so the order of statements matters throughout. The tests at the end
 * compare full lists of entities to show that failure, rollback and abort bring back the same
 * parts in the same order.
 */
#include "platform/kernel/body.h"

#include <numbers>

#include "platform/kernel/errors.h"
#include "platform/kernel/marks.h"
#include "platform/kernel/operation_count.h"
#include "platform/storage/transaction.h"
#include "tests/support/featured_solids.h"
#include "tests/support/solids.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace solids;

using std::numbers::pi;

// This maps x to 6 - x and leaves y and z alone. One axis is flipped, so it turns the orientation
// of faces around unless the kernel makes up for it.
const ZuGeMatrix3d kMirror = ZuGeMatrix3d::coordSystem({6, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1});

TEST(Transform, KeepsACylinderACylinderWithItsHandles) {
  // Each case gives the matrix, the factor by which the volume grows, and where the middle of the
  // side face ends up. For a cylinder that middle lies on the axis, not on the surface. Scaling by
  // 2 about (1, 1, 1), for instance, takes (1, 0, 1) to (1, -1, 1) and the volume to 2 * 2 * 2 = 8
  // times its size.
  const std::vector<std::tuple<ZuGeMatrix3d, double, ZuGePoint3d>> cases{
      {ZuGeMatrix3d::translation({1, 2, 3}), 1, {2, 2, 4}},
      {ZuGeMatrix3d::rotation(pi / 2, ZuGeVector3d::kZAxis), 1, {0, 1, 1}},
      {kMirror, 1, {5, 0, 1}},
      {ZuGeMatrix3d::scaling(2, {1, 1, 1}), 8, {1, -1, 1}},
      {kMirror * ZuGeMatrix3d::scaling(3), 27, {3, 0, 3}}};
  for (const auto& [matrix, growth, middle] : cases) {
    const ObxBODY body = Cylinder({0, 0, 0}, 1, 2);
    // The cylinder is moved off the z axis first; otherwise the quarter turn about that axis would
    // leave the middle of its side where it was.
    ASSERT_TRUE(Ok(obx::translate_body({1, 0, 0}, body)));
    const ObxFACE side = FaceAt(body, {1, 0, 1});
    const std::vector<ObxENTITY> before = obx::get_all_entities(body);
    ASSERT_TRUE(Ok(obx::transform_body(matrix, body)));
    EXPECT_TRUE(IsSolid(body, 2 * pi * growth, 3));
    EXPECT_EQ(FaceAt(body, middle), side);
    EXPECT_TRUE(obx::is_CylindricalFace(side));
    EXPECT_EQ(obx::get_all_edges(body).size(), 2u);
    // The lists are compared as a whole, so neither a renewed handle nor a changed order gets
    // through.
    EXPECT_EQ(obx::get_all_entities(body), before);
  }
}

TEST(Transform, StretchesOnlyWhenAskedTo) {
  const ObxBODY body = Box({0, 0, 0}, {1, 1, 1});
  const ObxFACE top = FaceAt(body, {0.5, 0.5, 1});
  const ZuGeMatrix3d stretch = ZuGeMatrix3d::coordSystem({}, {-2, 0, 0}, {0, 3, 0}, {0, 0, 1});
  // Both refusals must leave the body as it was, since the same body is stretched next and its
  // volume and top face are checked.
  EXPECT_EQ(obx::transform_body(stretch, body).Code(), obx::kBadTransform);
  EXPECT_EQ(obx::transform_body(ZuGeMatrix3d::scaling(0), body).Code(), obx::kBadTransform);
  ASSERT_TRUE(Ok(obx::transform_body_non_uniform_scale(stretch, body)));
  // The unit box becomes 2 by 3 by 1. The middle of its top goes from (0.5, 0.5, 1) to (-1, 1.5,
  // 1), and the handle still finds it although the x axis is flipped.
  EXPECT_TRUE(IsSolid(body, 6, 6));
  EXPECT_EQ(FaceAt(body, {-1, 1.5, 1}), top);
}

TEST(Copy, IsIndependentEvenWhereItCoincides) {
  const ObxBODY body = Box({0, 0, 0}, {1, 1, 1}), copy = Copy(body);
  EXPECT_NE(obx::get_face(body), obx::get_face(copy));
  obx::set_mark(obx::get_face(copy), "seen");
  EXPECT_FALSE(obx::has_mark(obx::get_face(body), "seen"));

  // Three boxes now lie in the same place. combine_bodies puts them side by side without merging,
  // hence 3 * 6 faces, and the mark stays on the one face that had it.
  ASSERT_TRUE(Ok(obx::combine_bodies({Copy(body), copy}, body)));
  EXPECT_EQ(obx::get_all_faces(body).size(), 18u);
  EXPECT_EQ(obx::find_marked_faces(body, "seen").size(), 1u);
}

TEST(Topology, HidesSeamsAndPoles) {
  const ObxBODY sphere = Sphere({0, 0, 0}, 1);
  EXPECT_EQ(obx::get_all_entities(sphere).size(), 2u);  // its lump and its face
  EXPECT_TRUE(obx::get_all_loops(sphere).empty());

  const ObxBODY cylinder = Cylinder({0, 0, 0}, 1, 2);
  const ObxFACE side = FaceAt(cylinder, {0, 0, 1});
  // The side is bounded by its top and bottom circles only. The seam, where the surface closes on
  // itself, is neither a loop nor an edge to callers.
  EXPECT_EQ(obx::get_all_loops(side).size(), 2u);
  EXPECT_EQ(obx::get_adjacent_face(EdgeAt(cylinder, {0, 0, 2}), side), FaceAt(cylinder, {0, 0, 2}));
}

TEST(Topology, CoedgesRunAroundTheirFace) {
  const ObxBODY body = Box({0, 0, 0}, {4, 4, 4});
  ASSERT_TRUE(Ok(obx::subtract(Box({1, 1, 2}, {2, 2, 5}), body)));
  // The mirror comes after the cut so that the directions checked below are those of a body that
  // was turned over in place.
  ASSERT_TRUE(Ok(obx::transform_body(kMirror, body)));
  const ObxFACE top = FaceAt(body, {4, 2, 4});

  // Twice the area that a loop encloses, counter-clockwise seen from above.
  std::vector<double> areas;
  for (const ObxLOOP& loop : obx::get_all_loops(top)) {
    double& area = areas.emplace_back();
    for (const ObxCOEDGE& coedge : obx::get_all_coedges(loop)) {
      const ObxEDGE edge = obx::get_edge(coedge);
      const ObxCOEDGE next = obx::get_next_coedge(coedge);
      EXPECT_EQ(obx::get_start_vertex(next), obx::get_end_vertex(coedge));
      EXPECT_EQ(obx::get_previous_coedge(next), coedge);
      EXPECT_EQ(obx::find_coedge(edge, top), coedge);
      EXPECT_EQ(obx::get_loop(coedge), loop);
      // The face listed first on an edge is the one whose coedge runs along with the edge; for the
      // other face the coedge is reversed.
      EXPECT_EQ(obx::get_ordered_faces_on_edge(edge).front() == top,
                !obx::is_coedge_reversed(coedge));
      const ZuGePoint3d a = Middle(obx::get_start_vertex(coedge));
      const ZuGePoint3d b = Middle(obx::get_end_vertex(coedge));
      area += a.x * b.y - a.y * b.x;
    }
  }
  // The 4 by 4 outline comes first and counter-clockwise, giving 2 * 16. The 1 by 1 pocket runs
  // clockwise and gives -2.
  EXPECT_THAT(areas, testing::Pointwise(testing::DoubleNear(1e-5), {32.0, -2.0}));
}

TEST(Topology, AnOpenWireHasEndsAndCanBeReversed) {
  const ObxBODY wire = Polyline({{0, 0, 0}, {1, 0, 0}, {1, 2, 0}});
  EXPECT_TRUE(obx::is_WireBody(wire));
  ASSERT_TRUE(Ok(obx::reverse_body(wire)));
  const std::vector<ObxCOEDGE> coedges = obx::get_all_coedges(wire);
  ASSERT_EQ(coedges.size(), 2u);
  // Reversing changes the order of the coedges as well as their direction, so the first one now
  // starts where the wire used to end. At the open ends the neighbours are null rather than
  // wrapping around.
  EXPECT_EQ(Middle(obx::get_start_vertex(coedges[0])), ZuGePoint3d(1, 2, 0));
  EXPECT_TRUE(obx::get_previous_coedge(coedges[0]).IsNULL());
  EXPECT_TRUE(obx::get_next_coedge(coedges[1]).IsNULL());
}

TEST(Topology, ASolidTurnedInsideOutIsCaught) {
  const ObxBODY box = Box({0, 0, 0}, {4, 4, 4});
  const ObxBODY hollow = Less(Box({0, 0, 0}, {4, 4, 4}), {Box({1, 1, 1}, {3, 3, 3})});
  EXPECT_TRUE(IsValid(box) && IsValid(hollow));
  // A file may hold such solids; they are read the right way out.
  const TempFolder folder;
  for (const auto& [body, volume, faces] : {std::tuple{box, 64.0, 6u}, {hollow, 56.0, 12u}}) {
    // This turns the body itself inside out, without a copy. The hollow box has 64 - 8 = 56 of
    // volume and six more faces around its cavity, which must come back facing the right way too.
    ASSERT_TRUE(Ok(obx::reverse_body(body)));
    EXPECT_FALSE(obx::has_outward_solids(body));
    const auto file = folder.Path() / "inside_out.brep";
    ASSERT_TRUE(Ok(obx::write_brep(file, body)));
    EXPECT_TRUE(IsSolid(Made(obx::read_brep, file), volume, faces));
  }
}

TEST(Topology, ADeadHandleIsSafeToAsk) {
  const ObxBODY body = Box({0, 0, 0}, {4, 4, 4});
  const ObxFACE top = FaceAt(body, {2, 2, 4});
  const ObxCOEDGE coedge = obx::get_all_coedges(top).front();
  // The cut takes off everything above z = 3, and with it the old top face. The kernel nulls the
  // handles to it, and each query below must answer with nothing instead of failing.
  ASSERT_TRUE(Ok(obx::subtract(Box({-1, -1, 3}, {5, 5, 5}), body)));
  obx::set_mark(top, "seen");
  EXPECT_TRUE(top.IsNULL() && coedge.IsNULL());
  EXPECT_TRUE(obx::get_all_edges(top).empty());
  EXPECT_TRUE(obx::get_body(top).IsNULL() && obx::get_next_coedge(coedge).IsNULL());
  EXPECT_FALSE(obx::has_mark(top, "seen"));
}

// Holds two overlapping boxes and the lists of their parts as they were at the start. The bodies
// are declared before the lists because members are initialized in that order. A test changes the
// bodies, undoes the change, and then asks for the same handles, volumes and absence of marks. The
// boxes share 2 * 3 * 3 = 18, so their union has 64 + 27 - 18 = 73.
class Restoring : public testing::Test {
 protected:
  void ExpectBothAsTheyWere() const {
    EXPECT_EQ(obx::get_all_entities(blank), blank_parts);
    EXPECT_EQ(obx::get_all_entities(tool), tool_parts);
    EXPECT_TRUE(IsSolid(blank, 64, 6));
    EXPECT_TRUE(IsSolid(tool, 27, 6));
    EXPECT_TRUE(obx::find_marked_faces(blank, "seen").empty());
  }

  const ObxBODY blank = Box({0, 0, 0}, {4, 4, 4}), tool = Box({2, 1, 1}, {5, 4, 4});
  const std::vector<ObxENTITY> blank_parts = obx::get_all_entities(blank);
  const std::vector<ObxENTITY> tool_parts = obx::get_all_entities(tool);
};

TEST_F(Restoring, AFailedOperationChangesNothing) {
  using Kind = ObxInjectedFault::Kind;
  // The signal comes twice, as catching one must leave the kernel able to catch the next.
  for (const Kind kind : {Kind::kException, Kind::kSignal, Kind::kSignal}) {
    const ObxInjectedFault fault(2, kind);
    // The copy gets through and the union after it fails, in keeping with the 2 given to the
    // fault.
    EXPECT_TRUE(Copy(blank));
    EXPECT_EQ(obx::unite(tool, blank).Code(), obx::kOperationFailed);
    EXPECT_TRUE(fault.Fired());
    ExpectBothAsTheyWere();
  }
  // With the faults out of scope the same union succeeds, so the tool was not used up by the
  // failed attempts.
  EXPECT_TRUE(Ok(obx::unite(tool, blank)));
}

TEST_F(Restoring, RollingBackToAMark) {
  const ObxPartition scratch = ObxScratchPartition::GetScratchPartition();
  ObxBodyRecorder mark = scratch.MarkState();
  const ObxBODY made_since = Copy(blank);
  obx::set_mark(obx::get_face(blank), "seen");
  ASSERT_TRUE(Ok(obx::unite(tool, blank)));
  // The snapshot is taken before the rollback and must outlive it: AbortTo brings back the two
  // boxes, and Restore then brings back their union.
  const ObxSnapshot united(blank);

  scratch.AbortTo(mark);
  ExpectBothAsTheyWere();
  EXPECT_TRUE(made_since.IsNULL());
  united.Restore();
  EXPECT_NEAR(Volume(blank), 73, 1e-9);
}

TEST_F(Restoring, AbortingATransactionWithItsCommittedChild) {
  ZmoTransaction outer;
  obx::set_mark(obx::get_face(blank), "seen");
  ZmoTransaction inner;
  ASSERT_TRUE(Ok(obx::subtract(tool, blank)));
  // Committing the child only hands its changes to outer. Aborting outer must undo the mark, the
  // cut and the deletion alike, and make the handle to the deleted body work again.
  inner.Commit();
  obx::delete_entity(blank);
  outer.Abort();
  ExpectBothAsTheyWere();
}

}  // namespace
