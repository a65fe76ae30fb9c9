/*
 * Asks the kernel about solids whose answers can be worked out by hand: normals, volumes, boxes,
 * containment, distances, curves and sheets. Many of the tests share one bored plate, and faces
 * and edges are picked by a point rather than by index. Several tests change a body between two
 * questions, because answers kept from before the change must not come back after it.
 */
#include <numbers>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/entity_geometry.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;
using enum ObxContainment;

// A 10 x 10 x 2 plate with a bore of radius 1 through its middle.
ObxBODY BoredPlate() {
  // The cylinder runs from z = -1 to z = 3, past both sides of the plate, so the cut goes right
  // through. The second argument of subtract is the body that is changed.
  const ObxBODY plate = Box({0, 0, 0}, {10, 10, 2});
  EXPECT_TRUE(Ok(obx::subtract(Cylinder({5, 5, -1}, 1, 4), plate)));
  return plate;
}

TEST(Queries, NormalsPointOutOfTheMaterialAlsoInAMirror) {
  const ObxBODY plate = BoredPlate();
  // The mirror plane x = 5 maps the plate onto itself, so the same expectations hold in the second
  // pass, although the body has been reflected by then. Faces are looked up afresh in each pass.
  for (int pass = 0; pass < 2; ++pass) {
    const ObxFACE bore = FaceAt(plate, {5, 5, 1}), bottom = FaceAt(plate, {5, 5, 0});
    // At (6, 5, 1) the material lies on the +x side, so the outward normal points back to the
    // bore's axis.
    EXPECT_EQ(obx::face_normal(bore, {6, 5, 1}), -ZuGeVector3d::kXAxis);
    EXPECT_TRUE(obx::IsInnerCylinder(bore));
    EXPECT_EQ(obx::get_def_cone(bore)->root, ZuGePoint3d(5, 5, 1));
    EXPECT_EQ(obx::plane_normal(bottom), -ZuGeVector3d::kZAxis);

    const auto at = *obx::get_point_on_face_boundary(bottom);
    // The normal crossed with the edge direction points to the left of travel, which is where the
    // face lies, along an outer boundary as well as around a hole. A step of 0.1 that way must
    // therefore land inside.
    const ZuGeVector3d left = obx::plane_normal(bottom).crossProduct(
        obx::get_edge_direction_on_face_boundary(bottom, at));
    EXPECT_EQ(obx::point_in_face(at.point + left * 0.1, bottom), kInside);
    ASSERT_TRUE(
        Ok(obx::transform_body(ZuGeMatrix3d::mirroring({{5, 5, 0}, ZuGeVector3d::kXAxis}), plate)));
  }
}

// A body keeps its figures with its shape, which its copies share until one of them changes.
TEST(Queries, TheVolumeAndAreaFollowEveryChangeOfABodyOrItsCopies) {
  const ObxBODY body = Box({0, 0, 0}, {1, 2, 3}), copy = Copy(body);
  // Both figures are asked for before the change, so that a value kept for the shared shape would
  // show up if it were used again. Scaling by 2 then makes 6 * 8 = 48 and 22 * 4 = 88.
  EXPECT_NEAR(Volume(body), 6, 1e-9);
  EXPECT_NEAR(Area(copy), 22, 1e-9);
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::scaling(2), body)));
  EXPECT_NEAR(Volume(body), 48, 1e-9);
  EXPECT_NEAR(Area(body), 88, 1e-9);
  // A mirror turns the orientation round, yet the volume must stay +6 and not become -6.
  ASSERT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::mirroring({{0, 0, 0}, ZuGeVector3d::kXAxis}) *
          ZuGeMatrix3d::rotation(std::numbers::pi / 3, ZuGeVector3d::kZAxis, {5, 0, 0}),
      copy)));
  EXPECT_NEAR(Volume(copy), 6, 1e-9);
  EXPECT_NEAR(Volume(Copy(copy)), 6, 1e-9);
  const ObxBODY bored = BoredPlate();
  EXPECT_NEAR(Volume(bored), 200 - 2 * std::numbers::pi, 1e-6);
  ASSERT_TRUE(Ok(obx::subtract(Cylinder({2, 2, -1}, 0.5, 4), bored)));
  EXPECT_NEAR(Volume(bored), 200 - 2 * std::numbers::pi - std::numbers::pi / 2, 1e-6);
  // The second bore takes two discs of pi * 0.25 from the area and adds a wall of 2 * pi * 0.5 * 2
  // = 2 * pi.
  EXPECT_NEAR(Area(bored), Area(BoredPlate()) - 2 * std::numbers::pi * 0.25 + 2 * std::numbers::pi,
              1e-6);
}

// The box of a body is kept while the body stays as it is; a change, a move or a scale is measured
// again, and so is a copy that is moved back to where the body was.
TEST(Queries, TheBoxFollowsEveryChangeOfABody) {
  const ObxBODY body = Box({0, 0, 0}, {1, 2, 3});
  EXPECT_EQ(obx::get_entity_box(body), BBox({0, 0, 0}, {1, 2, 3}));
  ASSERT_TRUE(Ok(obx::subtract(Box({-1, 1, -1}, {2, 3, 4}), body)));
  EXPECT_EQ(obx::get_entity_box(body), BBox({0, 0, 0}, {1, 1, 3}));
  ASSERT_TRUE(Ok(obx::translate_body({5, 0, 0}, body)));
  EXPECT_EQ(obx::get_entity_box(body), BBox({5, 0, 0}, {6, 1, 3}));
  // The scaling is about the origin, so it moves the body as well as enlarging it: x from 5 to 6
  // becomes 10 to 12.
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::scaling(2), body)));
  EXPECT_EQ(obx::get_entity_box(body), BBox({10, 0, 0}, {12, 2, 6}));
  const ObxBODY copy = Copy(body);
  // Cutting the copy at x = 11 must shrink the copy's box only, though the copy began with the
  // body's shape.
  ASSERT_TRUE(Ok(obx::subtract(Box({11, -1, -1}, {13, 3, 7}), copy)));
  EXPECT_EQ(obx::get_entity_box(copy), BBox({10, 0, 0}, {11, 2, 6}));
  EXPECT_EQ(obx::get_entity_box(body), BBox({10, 0, 0}, {12, 2, 6}));
}

TEST(Queries, PlacesPointsRaysAndEdges) {
  const ObxBODY plate = BoredPlate();
  const ObxFACE top = FaceAt(plate, {5, 5, 2});
  // The centre of the bore's mouth, (5, 5, 2), is level with the top but in the hole, so it is
  // outside both. A point on the rim is on the boundary of both.
  const struct {
    ZuGePoint3d point;
    ObxContainment in_body, in_top;
  } cases[] = {{{1, 1, 1}, kInside, kOutside},
               {{1, 1, 2}, kBoundary, kInside},
               {{6, 5, 2}, kBoundary, kBoundary},
               {{5, 5, 2}, kOutside, kOutside}};
  for (const auto& [point, in_body, in_top] : cases) {
    EXPECT_EQ(obx::point_in_body(point, plate), in_body);
    EXPECT_EQ(obx::point_in_face(point, top), in_top);
  }
  EXPECT_EQ(obx::find_nearest_point_on_entity(plate, {2, 2, 1.5}), ZuGePoint3d(2, 2, 2));
  EXPECT_EQ(obx::get_entity_extrema(plate, {1, 1, 1}), ZuGePoint3d(10, 10, 2));

  std::vector<double> distances;
  // The ray starts within the material and meets the bore at y = 4 and y = 6 and the side at y =
  // 10. Its direction has length 3, yet the distances 2, 4 and 8 are true lengths, not multiples
  // of the direction.
  for (const ObxRayHit& hit : obx::ray_test_entity(plate, {5, 2, 1}, {0, 3, 0}))
    distances.push_back(hit.distance);
  EXPECT_THAT(distances, testing::Pointwise(testing::DoubleNear(1e-9), {2.0, 4.0, 8.0}));

  // The disk lies in the plane x = 5 and is wide enough to cut the bore's rim on both sides.
  const ObxBODY disk = Made(obx::make_planar_disk, ZuGePoint3d(5, 5, 2), ZuGeVector3d::kXAxis, 3.0);
  EXPECT_THAT(obx::intersect_Edge_Face(EdgeAt(plate, {5, 5, 2}), obx::get_face(disk)),
              testing::UnorderedElementsAre(ZuGePoint3d(5, 4, 2), ZuGePoint3d(5, 6, 2)));
}

TEST(Queries, MeasureFromAPointToAFaceOrToTheSurfaceItLiesOn) {
  const ObxBODY plate = BoredPlate();
  const ObxFACE top = FaceAt(plate, {5, 5, 2}), bore = FaceAt(plate, {5, 5, 1});
  // With whole_surface the trimming of the face is ignored. From (13, 14, 2) the top's nearest
  // point is its corner, at 3-4-5 distance 5, but its plane holds the point, at 0. Above the hole
  // the nearest point is on the rim: 0.5 across and 2 down give sqrt(4.25).
  const struct {
    ObxFACE face;
    ZuGePoint3d point;
    bool whole_surface;
    ZuGePoint3d nearest;
    double distance;
  } cases[] = {{top, {3, 4, 5}, false, {3, 4, 2}, 3},
               {top, {13, 14, 2}, false, {10, 10, 2}, 5},
               {top, {13, 14, 2}, true, {13, 14, 2}, 0},
               {top, {5, 5.5, 4}, false, {5, 6, 2}, std::sqrt(4.25)},
               {bore, {5, 8, 1}, false, {5, 6, 1}, 2},
               {bore, {5, 8, 7}, false, {5, 6, 2}, std::sqrt(29.0)},
               {bore, {5, 8, 7}, true, {5, 6, 7}, 2}};
  for (const auto& [face, point, whole_surface, nearest, distance] : cases) {
    ZuGePoint3d found;
    // No distance is negative, so a result that was never written would fail even where 0 is
    // expected.
    double measured = -1;
    ASSERT_TRUE(Ok(obx::face_point_distance(face, point, found, measured, whole_surface)));
    EXPECT_LT(found.distanceTo(nearest), 1e-7) << point.x << " " << point.y << " " << point.z;
    EXPECT_NEAR(measured, distance, 1e-7);
  }
  ZuGePoint3d found;
  double measured = 0;
  EXPECT_EQ(obx::face_point_distance({}, {}, found, measured).Code(), obx::kNullEntity);
}

TEST(Queries, TellTheGeometryOfFacesAndEdges) {
  const ObxBODY plate = BoredPlate();
  const ObxBODY ball = Sphere({20, 0, 0}, 1);
  EXPECT_EQ(obx::get_geometry(FaceAt(plate, {5, 5, 2})).GetType(), ObxSurfaceType::kPlane);
  EXPECT_EQ(obx::get_geometry(FaceAt(plate, {5, 5, 1})).GetType(), ObxSurfaceType::kCylinder);
  EXPECT_EQ(obx::get_geometry(obx::get_face(ball)).GetType(), ObxSurfaceType::kSphere);
  EXPECT_EQ(obx::get_geometry(EdgeAt(plate, {5, 5, 2})).GetType(), ObxCurveType::kCircle);
  EXPECT_EQ(obx::get_geometry(EdgeAt(plate, {5, 0, 2})).GetType(), ObxCurveType::kLine);
  const ObxSURFACE top = obx::get_geometry(FaceAt(plate, {5, 5, 2}));
  EXPECT_EQ(top.GetEntity(), FaceAt(plate, {5, 5, 2}));
  EXPECT_TRUE(obx::get_geometry(ObxFACE()).IsNULL());

  // This cuts away the upper half with the top face. The surface handle taken earlier must then
  // read as null instead of describing a face that is gone.
  ASSERT_TRUE(Ok(obx::subtract(Box({-1, -1, 1}, {11, 11, 3}), plate)));
  EXPECT_TRUE(top.IsNULL());
  EXPECT_EQ(top.GetType(), ObxSurfaceType::kNone);
}

// Each edge's curve is bounded by the edge and runs as the edge does, whichever way the kernel
// keeps it: the ends, the middle and the length are the edge's.
TEST(Queries, GiveTheCurveOfEachEdgeAsItRuns) {
  const ObxBODY plate = BoredPlate();
  for (const ObxEDGE& edge : obx::get_all_edges(plate)) {
    const auto curve = obx::edge_curve(edge);
    ASSERT_TRUE(curve);
    EXPECT_LT(curve->startPoint().distanceTo(obx::edge_start_position(edge)), 1e-9);
    EXPECT_LT(curve->endPoint().distanceTo(obx::edge_end_position(edge)), 1e-9);
    EXPECT_LT(curve->midPoint().distanceTo(obx::edge_mid_position(edge)), 1e-9);
    EXPECT_NEAR(curve->length(), obx::edge_length(edge), 1e-6);
    const bool round = obx::is_CircularEdge(edge);
    EXPECT_EQ(curve->type(), round ? ZuGe::EntityId::kCircArc : ZuGe::EntityId::kLineSeg);
  }
  EXPECT_FALSE(obx::edge_curve(ObxEDGE()));
  // A cylinder has no spline definition to give, so the result is empty.
  EXPECT_FALSE(obx::get_def_nurbs(FaceAt(plate, {5, 5, 1})));
}

TEST(Sheets, KeepTheEdgesThatTheirFacesShared) {
  const ObxBODY box = Box({0, 0, 0}, {2, 2, 2});
  const std::vector faces{FaceAt(box, {1, 1, 2}), FaceAt(box, {2, 1, 1})};
  const ObxBODY sheet = Made(obx::make_sheet_from_faces, faces);
  // Two squares have eight edges, and the one they share is counted once, which leaves seven.
  EXPECT_EQ(obx::get_all_edges(sheet).size(), 7u);
  EXPECT_EQ(obx::plane_normal(FaceAt(sheet, {1, 1, 2})), ZuGeVector3d::kZAxis);
  EXPECT_TRUE(obx::is_ClosedSolidBody(box));

  // All six close up into a solid that faces out; five stay a sheet.
  const std::vector<ObxFACE> all = obx::get_all_faces(box);
  EXPECT_TRUE(IsSolid(Made(obx::make_body_from_faces, all), 8, 6));
  const ObxBODY open = Made(obx::make_body_from_faces, std::vector(all.begin() + 1, all.end()));
  EXPECT_TRUE(obx::contains_open_volume_comprehensive_test(open));
  EXPECT_NEAR(Area(open), 20, 1e-9);
  // An open sheet encloses nothing, so its volume is exactly 0, not a figure summed over its
  // faces.
  EXPECT_EQ(Volume(open), 0);

  // Unlike the sheets made above, which leave the box closed, this takes the two faces out of the
  // box itself: 24 - 8 = 16.
  ASSERT_TRUE(Ok(obx::unhook_faces(box, faces)));
  EXPECT_NEAR(Area(box), 16, 1e-9);
  EXPECT_TRUE(obx::contains_open_volume_comprehensive_test(box));
}

}  // namespace
