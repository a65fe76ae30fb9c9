/*
 * Checks T-spline nets from the grid of control points through to the bodies made of them. A grid
 * becomes a net through FromGrid, and the net is then evaluated, cut into Bezier patches, saved
 * and loaded, or turned into a sheet, a solid or a wire. Expected values come from closed forms
 * computed here, apart from the kernel: Bernstein sums for points and a Gauss integral for volume.
 * Two grids serve nearly all the tests, an open dish of 4 by 4 points and a closed ring, so the
 * numbers expected further down depend on their exact coordinates.
 */
#include "platform/kernel/tspline.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/geometry/matrix3d.h"
#include "platform/kernel/body.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/split_faces.h"
#include "platform/kernel/topology.h"
#include "tests/support/solids.h"

namespace {

using namespace solids;

// x, y = 0..3, the rim at z = 5 and the inner four at z = 1.
ObxTSplineGrid Dish() {
  ObxTSplineGrid grid;
  // Rows run along y and columns along x, so a point is rows[y][x]. Vertex ids follow the same
  // order from 1, which makes the point at x = 1, y = 1 number 6.
  for (int y = 0; y < 4; ++y) {
    auto& row = grid.rows.emplace_back();
    for (int x = 0; x < 4; ++x) {
      const bool inner = x > 0 && x < 3 && y > 0 && y < 3;
      row.emplace_back(x, y, inner ? 1 : 5);
    }
  }
  return grid;
}

ObxTSpline NetOf(const ObxTSplineGrid& grid) {
  ObxTSpline net;
  EXPECT_TRUE(Ok(ObxTSpline::FromGrid(grid, net)));
  return net;
}

// One of the four cubic Bernstein weights. At t = 0 and t = 1 it relies on pow(0, 0) being 1,
// which leaves the end pole with the full weight.
double Bernstein(int i, double t) {
  constexpr std::array<double, 4> kBinomial{1, 3, 3, 1};
  return kBinomial[i] * std::pow(t, i) * std::pow(1 - t, 3 - i);
}

// A ring tube: eight columns around z, each a square cross-section of four points.
ObxTSplineGrid Ring() {
  // Periodic both ways, so neither the first row nor the first column is repeated at the end; a
  // repeated one would add a span of its own.
  ObxTSplineGrid grid{.periodic_u = true, .periodic_v = true};
  const std::array<std::pair<double, double>, 4> section{{{3, -1}, {5, -1}, {5, 1}, {3, 1}}};
  for (const auto& [radius, z] : section) {
    auto& row = grid.rows.emplace_back();
    for (int column = 0; column < 8; ++column) {
      const double angle = 2 * std::numbers::pi * column / 8;
      row.emplace_back(radius * std::cos(angle), radius * std::sin(angle), z);
    }
  }
  return grid;
}

// The volume that a doubly periodic uniform cubic B-spline net encloses, by the divergence
// theorem: a third of the integral of S . (Su x Sv), by five-point Gauss rules, which are exact
// for its degree on each span.
double EnclosedVolume(const ObxTSplineGrid& grid) {
  // The four weights of a uniform cubic span, for s from 0 to 1. They add up to 1: at s = 0 they
  // are 1/6, 4/6, 1/6 and 0.
  const auto basis = [](double s) {
    return std::array<double, 4>{std::pow(1 - s, 3) / 6, (3 * s * s * s - 6 * s * s + 4) / 6,
                                 (-3 * s * s * s + 3 * s * s + 3 * s + 1) / 6, s * s * s / 6};
  };
  // The derivatives of the weights above, which add up to 0: at s = 0 they are -1/2, 0, 1/2 and 0.
  const auto slope = [](double s) {
    return std::array<double, 4>{-(1 - s) * (1 - s) / 2, (3 * s * s - 4 * s) / 2,
                                 (-3 * s * s + 2 * s + 1) / 2, s * s / 2};
  };
  // Nodes and weights for the interval from -1 to 1. The integrand has degree 3 + 2 + 3 = 8 in
  // each direction, and a five-point rule is exact up to degree 9.
  constexpr std::array<double, 5> kNodes{-0.9061798459386640, -0.5384693101056831, 0,
                                         0.5384693101056831, 0.9061798459386640};
  constexpr std::array<double, 5> kWeights{0.2369268850561891, 0.4786286704993665,
                                           0.5688888888888889, 0.4786286704993665,
                                           0.2369268850561891};
  const size_t rows = grid.rows.size(), columns = grid.rows[0].size();
  double integral = 0;
  // A periodic net has as many spans as points in each direction.
  for (size_t span_v = 0; span_v < rows; ++span_v)
    for (size_t span_u = 0; span_u < columns; ++span_u)
      for (int a = 0; a < 5; ++a)
        for (int b = 0; b < 5; ++b) {
          // Moves the nodes to the span's own interval from 0 to 1. That halves the weights in
          // each direction, hence the division by 4 below.
          const double s = (kNodes[a] + 1) / 2, t = (kNodes[b] + 1) / 2;
          const auto bu = basis(s), du = slope(s), bv = basis(t), dv = slope(t);
          ZuGeVector3d point, along_u, along_v;
          for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
              // The modulo wraps the last spans round to the first rows and columns, which closes
              // the surface.
              const ZuGePoint3d& pole = grid.rows[(span_v + j) % rows][(span_u + i) % columns];
              const ZuGeVector3d p(pole.x, pole.y, pole.z);
              point = point + p * (bu[i] * bv[j]);
              along_u = along_u + p * (du[i] * bv[j]);
              along_v = along_v + p * (bu[i] * dv[j]);
            }
          integral +=
              kWeights[a] * kWeights[b] / 4 * point.dotProduct(along_u.crossProduct(along_v));
        }
  // The sign depends only on which way the rows and columns turn, so it is dropped.
  return std::abs(integral) / 3;
}

TEST(TSpline, EvaluatesTheBicubicPatchAsItsBezierClosedForm) {
  const ObxTSplineGrid grid = Dish();
  const ObxTSpline net = NetOf(grid);
  for (const double u : {0.0, 0.37, 1.0})
    for (const double v : {0.1, 0.5, 0.86}) {
      ZuGeVector3d expected;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          // u runs along the columns and v along the rows, so the index of u comes second here.
          const ZuGePoint3d& pole = grid.rows[j][i];
          expected =
              expected + ZuGeVector3d(pole.x, pole.y, pole.z) * (Bernstein(i, u) * Bernstein(j, v));
        }
      const ZuGePoint3d point = obx::tspline_point(net, u, v);
      EXPECT_NEAR(point.x, expected.x, 1e-9);
      EXPECT_NEAR(point.y, expected.y, 1e-9);
      EXPECT_NEAR(point.z, expected.z, 1e-9);
    }
  // Four points each way make a single cubic piece, whose poles are the net's own points. The
  // patch is indexed u first and the grid row first, hence the swapped indices.
  const auto patches = obx::tspline_bezier_patches(net);
  ASSERT_EQ(patches.size(), 1u);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_LT(patches[0].poles[i][j].distanceTo(grid.rows[j][i]), 1e-12);
}

TEST(TSpline, CutsALongerNetIntoBezierPiecesOnTheSameSurface) {
  ObxTSplineGrid grid = Dish();
  for (auto& row : grid.rows) row.emplace_back(4, row[0].y, 2);  // five columns: two pieces in u
  const ObxTSpline net = NetOf(grid);
  const auto patches = obx::tspline_bezier_patches(net);
  ASSERT_EQ(patches.size(), 2u);
  for (size_t piece = 0; piece < 2; ++piece)
    for (const double s : {0.0, 0.4, 1.0}) {
      ZuGeVector3d bezier;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const ZuGePoint3d& pole = patches[piece].poles[i][j];
          bezier =
              bezier + ZuGeVector3d(pole.x, pole.y, pole.z) * (Bernstein(i, s) * Bernstein(j, 0.3));
        }
      // Each piece spans one unit of u, so piece 1 at s = 0.4 is the net at u = 1.4. The joint at
      // u = 1 is tested from both sides, as s = 1 of the first piece and s = 0 of the second.
      const ZuGePoint3d on_net = obx::tspline_point(net, piece + s, 0.3);
      EXPECT_LT(on_net.distanceTo(ZuGePoint3d(bezier.x, bezier.y, bezier.z)), 1e-9);
    }
}

TEST(TSpline, MakesASheetOfAnOpenNetAndASolidOfAClosedOne) {
  const ObxBODY sheet = Made(obx::make_tspline_body, NetOf(Dish()));
  EXPECT_TRUE(IsValid(sheet));
  EXPECT_FALSE(obx::is_ClosedSolidBody(sheet));
  EXPECT_EQ(obx::get_all_faces(sheet).size(), 1u);

  // The kernel's volume is checked against the integral computed here from the same grid. The
  // lower bound comes first, so that a reference close to zero cannot pass as a match.
  const ObxTSplineGrid ring = Ring();
  const ObxBODY solid = Made(obx::make_tspline_body, NetOf(ring));
  EXPECT_TRUE(obx::is_ClosedSolidBody(solid));
  const double volume = EnclosedVolume(ring);
  EXPECT_GT(volume, 20);  // inside the control tube of 2 by 2 round a radius of 4
  EXPECT_TRUE(IsSolid(solid, volume, 1));
}

TEST(TSpline, RefusesATJunctionAndTooFewPoints) {
  ObxTSplineGrid jagged = Dish();
  // One row of three points among rows of four.
  jagged.rows[2].pop_back();
  ObxTSpline net;
  EXPECT_EQ(ObxTSpline::FromGrid(jagged, net).Code(), obx::kTSplineTJunction);
  ObxTSplineGrid short_grid = Dish();
  // Three rows are one short of what a cubic needs.
  short_grid.rows.pop_back();
  EXPECT_EQ(ObxTSpline::FromGrid(short_grid, net).Code(), obx::kTSplineTooFewPoints);
  // Neither refusal has put anything into the net handed in.
  EXPECT_EQ(net.Rows(), 0u);
}

TEST(TSpline, KeepsItsIdsAndSetsThroughACopyAndAFile) {
  ObxTSpline net = NetOf(Dish());
  // 16 vertices, 12 + 12 edges, 9 faces, numbered in that order.
  ASSERT_EQ(net.VertexIds().size(), 16u);
  ASSERT_EQ(net.Edges().size(), 24u);
  ASSERT_EQ(net.Faces().size(), 9u);
  // Ids 1 to 16 are vertices, 17 to 40 edges and 41 to 49 faces.
  EXPECT_EQ(net.Edges().front().id, 17u);
  EXPECT_EQ(net.Faces().back().id, 49u);
  EXPECT_EQ(*net.VertexPosition(6), ZuGePoint3d(1, 1, 1));
  // 17 is a valid id, but that of an edge, so it has no position.
  EXPECT_FALSE(net.VertexPosition(17));
  // Moves the vertex off its place in the grid, so that the file has to carry the edited position.
  ASSERT_TRUE(net.MoveVertex(6, {1, 1, 0.5}));

  constexpr WyxGUID kCrease("{6A0E4C2B-51D8-4F0B-9C3E-2B7D9F1A0C44}");
  // 33 is added twice but kept once, and the set keeps the order of first insertion rather than
  // sorting.
  for (const uint32_t id : {33u, 18u, 33u, 40u}) net.AddToSet(kCrease, id);
  EXPECT_EQ(net.Set(kCrease), (std::vector<uint32_t>{33, 18, 40}));

  const ObxTSpline copy = net;
  ObxWriter writer;
  // Saving the copy instead of the original tests both at once: anything lost in copying would
  // also be missing from the loaded net.
  copy.Save(writer);
  ObxReader reader(writer.Written());
  ObxTSpline loaded;
  ASSERT_TRUE(Ok(ObxTSpline::Load(reader, loaded)));
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(loaded, net);
  EXPECT_EQ(*loaded.VertexPosition(6), ZuGePoint3d(1, 1, 0.5));
  EXPECT_EQ(loaded.Set(kCrease), (std::vector<uint32_t>{33, 18, 40}));

  // Cut short anywhere, or with a face that no longer matches its grid, the net is refused.
  const std::string bytes = writer.Written();
  // Nothing at all, a few bytes, half, and all but the last byte.
  for (const size_t length : {size_t{0}, size_t{3}, bytes.size() / 2, bytes.size() - 1}) {
    ObxReader cut(std::string_view(bytes).substr(0, length));
    ObxTSpline refused;
    EXPECT_EQ(ObxTSpline::Load(cut, refused).Code(), obx::kTSplineDamaged) << length;
  }
  // Two leading numbers of 2^30 with no data behind them must end in the same refusal as a file
  // cut short.
  ObxWriter huge;
  huge.Number(1u << 30);
  huge.Number(1u << 30);
  ObxReader overlong(huge.Written());
  ObxTSpline refused;
  EXPECT_EQ(ObxTSpline::Load(overlong, refused).Code(), obx::kTSplineDamaged);
}

TEST(TSpline, FindsTheFarmostPointOnTheSurfaceNotItsControlPoints) {
  const ObxBODY sheet = Made(obx::make_tspline_body, NetOf(Dish()));
  const ObxFACE face = obx::get_all_faces(sheet).front();
  // Downwards the lowest point is inside, at z = 5 - 4 (3/4)^2, above the inner points at 1.
  const auto lowest = obx::GetFarmostPoint(face, {0, 0, -1});
  ASSERT_TRUE(lowest);
  EXPECT_LT(lowest->distanceTo({1.5, 1.5, 2.75}), 1e-7);
  // Sideways it lies on the boundary x = 3.
  const auto farthest = obx::GetFarmostPoint(face, {1, 0, 0});
  ASSERT_TRUE(farthest);
  EXPECT_NEAR(farthest->x, 3, 1e-9);
  // Along a slant, at the corner of the rim.
  const auto corner = obx::GetFarmostPoint(face, {1, 1, 0.1});
  ASSERT_TRUE(corner);
  // The slant rises towards +z, and the rim is the highest part of the dish, so x, y and z all
  // peak together at (3, 3, 5).
  EXPECT_LT(corner->distanceTo({3, 3, 5}), 1e-7);
}

TEST(TSpline, FindsTheClosestPairAtEndPointsOnParallelsAndToAPlane) {
  const ObxBODY sheet = Made(obx::make_tspline_body, NetOf(Dish()));
  // Three corners of a 20 by 20 square at z = 0, wide enough to lie under the whole dish.
  const ObxBODY plane = Made(obx::make_bounding_face, ZuGePoint3d(-10, -10, 0),
                             ZuGePoint3d(10, -10, 0), ZuGePoint3d(-10, 10, 0));
  const auto to_plane = obx::closest_pair(sheet, plane);
  ASSERT_TRUE(to_plane);
  EXPECT_LT(to_plane->on_first.distanceTo({1.5, 1.5, 2.75}), 1e-6);
  EXPECT_LT(to_plane->on_second.distanceTo({1.5, 1.5, 0}), 1e-6);
  EXPECT_NEAR(to_plane->distance, 2.75, 1e-7);

  // The segments overlap from x = 1 to x = 4, and every pair straight across is equally close.
  // Only the distance and the y values are therefore fixed, not x.
  const auto parallel =
      obx::closest_pair(Polyline({{0, 0, 0}, {4, 0, 0}}), Polyline({{1, 2, 0}, {6, 2, 0}}));
  ASSERT_TRUE(parallel);
  EXPECT_NEAR(parallel->distance, 2, 1e-12);
  EXPECT_NEAR(parallel->on_first.y, 0, 1e-12);
  EXPECT_NEAR(parallel->on_second.y, 2, 1e-12);

  // The nearest points are the end (1, 0, 0) and the start (3, 1, 0), which are 2 apart in x and 1
  // in y, so √5.
  const auto ends =
      obx::closest_pair(Polyline({{0, 0, 0}, {1, 0, 0}}), Polyline({{3, 1, 0}, {5, 2, 0}}));
  ASSERT_TRUE(ends);
  EXPECT_NEAR(ends->distance, std::sqrt(5.0), 1e-12);
  EXPECT_LT(ends->on_first.distanceTo({1, 0, 0}), 1e-12);
  EXPECT_LT(ends->on_second.distanceTo({3, 1, 0}), 1e-12);
}

TEST(TSpline, GivesAnEdgeItsNurbsCurve) {
  const ObxBODY sheet = Made(obx::make_tspline_body, NetOf(Dish()));
  // The rim along y = 0 is the Bezier curve of the first row.
  const ObxEDGE rim = EdgeAt(sheet, {1.5, 0, 5});
  const ObxNurbsCurve curve = obx::edge_nurbs_curve(rim);
  ASSERT_EQ(curve.poles.size(), 4u);
  EXPECT_EQ(curve.degree, 3);
  // The edge may run either way along the rim, so the poles are compared from whichever end has
  // the smaller x.
  const bool forward = curve.poles.front().x < curve.poles.back().x;
  for (int i = 0; i < 4; ++i)
    EXPECT_LT(curve.poles[forward ? i : 3 - i].distanceTo({double(i), 0, 5}), 1e-12);
  // Each end knot is repeated degree + 1 times with none between them, which makes the curve one
  // Bezier span.
  EXPECT_EQ(curve.multiplicities, (std::vector<int>{4, 4}));
  // A null edge gives an empty curve.
  EXPECT_TRUE(obx::edge_nurbs_curve(ObxEDGE()).poles.empty());
}

}  // namespace

namespace {

// The dish's vertex (row r, column c) stands at u = c / 3, v = r / 3: x = 3u, y = 3v and
// z = 5 - 4 a(u) a(v) with a(s) = 3s(1 - s).
TEST(TSpline, KeepsItsNetOnItsBodyThroughCopiesAndMoves) {
  const ObxTSpline net = NetOf(Dish());
  ObxBODY body;
  ASSERT_TRUE(Ok(obx::make_tspline_body(net, body, {})));
  ObxBODY copy;
  ASSERT_TRUE(Ok(obx::copy_body(body, copy, {})));
  // Only the copy moves. Its net must follow, taking vertex 1 from z = 5 to z = 6, while the net
  // on the original still equals the one it was made from.
  ASSERT_TRUE(Ok(obx::transform_body(ZuGeMatrix3d::translation({0, 0, 1}), copy)));
  ASSERT_TRUE(obx::tspline_net_of(body) && obx::tspline_net_of(copy));
  EXPECT_EQ(*obx::tspline_net_of(body), net);
  EXPECT_EQ(*obx::tspline_net_of(copy)->VertexPosition(1), ZuGePoint3d(0, 0, 6));
  // Moving the body changes positions but leaves the edges and their ids alone.
  EXPECT_EQ(obx::tspline_net_of(copy)->Edges(), net.Edges());
  EXPECT_FALSE(obx::tspline_net_of(Box({0, 0, 0}, {1, 1, 1})));
}

TEST(TSpline, MakesTheCurveOfANetEdgeAndThePatchesOfANetFace) {
  const ObxTSpline net = NetOf(Dish());
  // From vertex (0, 1) to (1, 1): u = 1/3, v from 0 to 1/3.
  const auto across = std::ranges::find_if(
      net.Edges(), [](const ObxTSpline::Edge& edge) { return edge.from == 2 && edge.to == 6; });
  ASSERT_NE(across, net.Edges().end());
  ObxBODY wire;
  ASSERT_TRUE(Ok(obx::make_tspline_edge_body(net, across->id, wire, {})));
  const std::vector<ObxEDGE> edges = obx::get_all_edges(wire);
  ASSERT_EQ(edges.size(), 1u);
  const ObxNurbsCurve curve = obx::edge_nurbs_curve(edges.front());
  ASSERT_FALSE(curve.poles.empty());
  EXPECT_LT(curve.poles.front().distanceTo({1, 0, 5}), 1e-9);
  // The curve lies on the surface, not on the control net, where this vertex has z = 1. With
  // a(1/3) = 2/3 the height is 5 - 4 * 4/9 = 5 - 16/9.
  EXPECT_LT(curve.poles.back().distanceTo({1, 1, 5 - 16.0 / 9}), 1e-9);

  // The middle face: u, v in [1/3, 2/3], one Bézier piece whose centre is the dish's lowest point.
  ObxBODY patches;
  // Index 4 is the centre of the 3 by 3 faces, with id 45.
  ASSERT_TRUE(Ok(obx::make_tspline_face_patches(net, net.Faces()[4].id, patches, {})));
  const std::vector<ObxFACE> faces = obx::get_all_faces(patches);
  ASSERT_EQ(faces.size(), 1u);
  const auto lowest = obx::GetFarmostPoint(faces.front(), {0, 0, -1});
  ASSERT_TRUE(lowest);
  EXPECT_LT(lowest->distanceTo({1.5, 1.5, 2.75}), 1e-7);
  const auto highest = obx::GetFarmostPoint(faces.front(), {0, 0, 1});
  ASSERT_TRUE(highest);
  EXPECT_NEAR(highest->z, 5 - 4 * (2.0 / 3) * (2.0 / 3), 1e-7);  // at its corners

  // 0 comes before the first id, 16 is a vertex, and 99 is past the last id, 49; none of them
  // names a face or an edge.
  for (const uint32_t not_there : {0u, 16u, 99u}) {
    ObxBODY refused;
    EXPECT_EQ(obx::make_tspline_face_patches(net, not_there, refused, {}).Code(),
              obx::kTSplineNoSuchEntity);
    EXPECT_EQ(obx::make_tspline_edge_body(net, not_there, refused, {}).Code(),
              obx::kTSplineNoSuchEntity);
  }
}

}  // namespace

namespace {

// The dish cut in two across x = 1.5: each half lies on the whole patch until it is trimmed.
TEST(TSpline, TrimsTheSurfacesOfItsFacesToTheFacesAndKeepsTheShape) {
  ObxBODY dish;
  ASSERT_TRUE(Ok(obx::make_tspline_body(NetOf(Dish()), dish, {})));
  const double area = Area(dish);
  ObxBODY cut;
  // The cutting face reaches beyond the dish in y and z, so it parts the sheet from rim to rim.
  ASSERT_TRUE(Ok(obx::make_bounding_face({1.5, -1, -1}, {1.5, 4, -1}, {1.5, -1, 7}, cut, {})));
  ASSERT_TRUE(Ok(obx::split_faces(cut, dish, {})));
  const std::vector<ObxFACE> halves = obx::get_all_faces(dish);
  ASSERT_EQ(halves.size(), 2u);
  // The kernel integrates the area of this steep patch to a few parts in 100,000.
  const double split_area = Area(dish);
  EXPECT_NEAR(split_area, area, 1e-4 * area);

  ASSERT_TRUE(Ok(obx::trim_body(dish)));
  EXPECT_EQ(obx::get_all_faces(dish), halves);  // the same faces, on smaller surfaces
  EXPECT_TRUE(IsValid(dish));
  EXPECT_NEAR(Area(dish), split_area, 1e-9 * area);
  // The cut passes through the lowest point, (1.5, 1.5, 2.75), so both halves must still reach it
  // once their surfaces are smaller.
  for (const ObxFACE& half : halves) {
    const auto lowest = obx::GetFarmostPoint(half, {0, 0, -1});
    ASSERT_TRUE(lowest);
    EXPECT_NEAR(lowest->z, 2.75, 1e-7);  // on the cut, where the dish is lowest
  }

  // A body whose faces fill their surfaces, and one without tessellation, stay as they are.
  ObxBODY whole;
  ASSERT_TRUE(Ok(obx::make_tspline_body(NetOf(Dish()), whole, {})));
  const std::vector<ObxFACE> faces = obx::get_all_faces(whole);
  ASSERT_TRUE(Ok(obx::trim_body(whole)));
  ASSERT_TRUE(Ok(obx::clean_facet_attrib(whole)));
  EXPECT_EQ(obx::get_all_faces(whole), faces);
  EXPECT_NEAR(Area(whole), area, 1e-9 * area);
}

}  // namespace
