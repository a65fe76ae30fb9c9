#include "platform/kernel/simplify/analytic_faces.h"
#include "platform/geometry/arc.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/simplify/feature_removal.h"
#include "tests/support/featured_solids.h"

namespace {

using namespace solids;
using namespace ObxFeatureRecognition;
using std::numbers::pi;

// Stretching along z turns every face into a B-spline, and leaves planes, and cylinders about z,
// as they were.
constexpr double kStretch = 2;
ObxBODY Stretched(const ObxBODY& body) {
  ZuGeMatrix3d stretch = ZuGeMatrix3d::kIdentity;
  stretch(2, 2) = kStretch;
  EXPECT_TRUE(Ok(obx::transform_body_non_uniform_scale(stretch, body)));
  return body;
}

// The featured block with a bore of radius 0.5 through it at (7, 2).
constexpr double kBoreVolume = pi * 0.25 * 4;
ObxBODY BoredBlock() { return Less(FeaturedBlock(), {Cylinder({7, 2, -1}, 0.5, 6)}); }

TEST(AnalyticFaces, PutsSplineFacesOnTheirSurfacesAndLeavesTrueSplines) {
  const ObxBODY splines = Stretched(BoredBlock());
  ASSERT_TRUE(obx::has_free_form_faces(splines));
  const ObxBODY analytic = Copy(splines);
  ASSERT_TRUE(Ok(obx::make_faces_analytic(analytic)));
  EXPECT_FALSE(obx::has_free_form_faces(analytic));
  const size_t faces = obx::get_all_faces(BoredBlock()).size();
  EXPECT_TRUE(IsSolid(
      analytic,
      kStretch * (kBlockVolume - kFilletVolume - kChamferVolume - kPocketVolume - kBoreVolume),
      faces));

  size_t planes = 0;
  std::vector<std::tuple<long, long, long, long>> cylinders;  // x, y, |z| and radius, thousandths
  for (const ObxFACE& face : obx::get_all_faces(analytic)) {
    EXPECT_TRUE(obx::find_entity(splines, face.Id())) << "a face without its name";
    if (obx::is_PlanarFace(face)) ++planes;
    if (const auto cone = obx::get_def_cone(face); cone && obx::is_CylindricalFace(face))
      cylinders.emplace_back(std::lround(cone->root.x * 1000), std::lround(cone->root.y * 1000),
                             std::lround(std::abs(cone->axis.normal().z) * 1000),
                             std::lround(cone->Radius() * 1000));
  }
  EXPECT_EQ(planes, faces - 2);
  EXPECT_THAT(cylinders, testing::UnorderedElementsAre(testing::FieldsAre(1000, 1000, 1000, 1000),
                                                       testing::FieldsAre(7000, 2000, 1000, 500)));

  // A ball stretched is no ball, nor any other analytic surface; one on its own stays a sphere.
  const ObxBODY egg = Stretched(Sphere({0, 0, 0}, 1));
  ASSERT_TRUE(Ok(obx::make_faces_analytic(egg)));
  EXPECT_TRUE(obx::has_free_form_faces(egg));
  EXPECT_TRUE(IsSolid(egg, kStretch * 4 * pi / 3, 1));
}

// The featured block, bored and countersunk, `tall` times as tall: stretched along z, the block of
// 1 is the block of `kStretch` in every place, with spline faces and edges.
ObxBODY CountersunkBlock(double tall) {
  const double height = 4 * tall;
  const ObxBODY fillet =
      Less(Box({-1, -1, -1}, {1, 1, height + 1}), {Cylinder({1, 1, -2}, 1, height + 4)});
  const double half_side = 0.5 / std::numbers::sqrt2;
  const ObxBODY chamfer = Box({-half_side, -1, -1}, {1, 1, height + 1});
  EXPECT_TRUE(Ok(obx::transform_body(
      ZuGeMatrix3d::translation({10, 8, 0}) * ZuGeMatrix3d::rotation(pi / 4, ZuGeVector3d::kZAxis),
      chamfer)));
  // From a radius of 0.5 in the bore to 1 at the top.
  const ObxBODY countersink = Made(obx::make_cone, ZuGePoint3d(7, 2, height - 0.5 * tall),
                                   ZuGeVector3d(0, 0, tall), 0.5, 1.5);
  return Less(Box({0, 0, 0}, {10, 8, height}),
              {fillet, chamfer, Box({3, 3, height - tall}, {6, 5, height + 1}),
               Cylinder({7, 2, -1}, 0.5, height + 2), countersink});
}

// The same body with every face and edge a B-spline, as many exporters write them: stretched and
// shrunk back.
ObxBODY Splined(const ObxBODY& body) {
  Stretched(body);
  ZuGeMatrix3d shrink = ZuGeMatrix3d::kIdentity;
  shrink(2, 2) = 1 / kStretch;
  EXPECT_TRUE(Ok(obx::transform_body_non_uniform_scale(shrink, body)));
  return body;
}

ObxBODY Plus(const ObxBODY& blank, const std::vector<ObxBODY>& tools) {
  for (const ObxBODY& tool : tools) EXPECT_TRUE(Ok(obx::unite(tool, blank)));
  return blank;
}

// The countersunk block with a boss of radius 1 on its top, blended at its foot by 0.5 and
// bevelled at its top by 0.25: a torus, a cone and circles all about z.
ObxBODY BossedBlock() {
  const ZuGePoint3d foot(8, 5.5, 4);
  const ObxBODY blend =
      Less(Made(obx::make_cylinder, foot, ZuGeVector3d(0, 0, 0.5), 1.5),
           {Made(obx::make_torus, foot + ZuGeVector3d(0, 0, 0.5), ZuGeVector3d::kZAxis, 1.5, 0.5)});
  return Plus(
      CountersunkBlock(1),
      {blend, Made(obx::make_cylinder, foot, ZuGeVector3d(0, 0, 1.75), 1),
       Made(obx::make_cone, foot + ZuGeVector3d(0, 0, 1.75), ZuGeVector3d(0, 0, 0.25), 1.0, 0.75)});
}

// Lines, and circles by centre and radius, in thousandths; with the length of all edges.
struct Edges {
  size_t lines = 0;
  std::vector<std::tuple<long, long, long, long>> circles;
  double length = 0;
};
Edges EdgesOf(const ObxBODY& body) {
  Edges edges;
  for (const ObxEDGE& edge : obx::get_all_edges(body)) {
    edges.length += obx::edge_length(edge);
    if (obx::is_LinearEdge(edge)) ++edges.lines;
    if (!obx::is_CircularEdge(edge)) continue;
    const auto arc = obx::edge_curve(edge);
    const auto& circle = dynamic_cast<const ZuGeEllipArc3d&>(*arc).definition();
    const auto thousandths = [](double value) { return std::lround(value * 1000); };
    edges.circles.emplace_back(thousandths(circle.center.x), thousandths(circle.center.y),
                               thousandths(circle.center.z), thousandths(circle.major.length()));
  }
  std::ranges::sort(edges.circles);
  return edges;
}

TEST(AnalyticFaces, RebuildsTheirEdgesOnLinesAndCirclesInTheirPlaces) {
  const struct {
    const char* name;
    ObxBODY built, splines;
  } cases[] = {
      {"stretched", CountersunkBlock(kStretch), Stretched(CountersunkBlock(1))},
      {"bossed", BossedBlock(), Splined(BossedBlock())},
  };
  for (const auto& [name, built, splines] : cases) {
    const ObxBODY analytic = Copy(splines);
    ASSERT_TRUE(Ok(obx::make_faces_analytic(analytic))) << name;
    EXPECT_FALSE(obx::has_free_form_faces(analytic)) << name;
    const size_t faces = obx::get_all_faces(built).size();
    EXPECT_TRUE(IsSolid(analytic, Volume(built), faces)) << name;
    EXPECT_TRUE(IsSolid(splines, Volume(built), faces)) << name;

    const Edges made = EdgesOf(analytic), expected = EdgesOf(built), before = EdgesOf(splines);
    EXPECT_EQ(before.lines + before.circles.size(), 0u) << name;
    EXPECT_EQ(made.lines, expected.lines) << name;
    EXPECT_EQ(made.lines + made.circles.size(), obx::get_all_edges(splines).size()) << name;
    EXPECT_EQ(made.circles, expected.circles) << name;
    EXPECT_NEAR(made.length, expected.length, 1e-6 * expected.length) << name;
    // Each edge runs where it ran, the same way, with its name.
    for (const ObxEDGE& edge : obx::get_all_edges(analytic)) {
      const ObxEDGE was{obx::find_entity(splines, edge.Id())};
      ASSERT_TRUE(was) << name << ": an edge without its name";
      for (const double at : {0.0, 1.0})
        EXPECT_LT(obx::edge_position(edge, at).distanceTo(obx::edge_position(was, at)), 1e-6);
      EXPECT_NEAR(obx::edge_length(edge), obx::edge_length(was), 1e-6);
      EXPECT_LT(obx::edge_mid_direction(edge).angleTo(obx::edge_mid_direction(was)), 1e-6);
    }
  }
}

TEST(AnalyticFaces, SplineBlendsAreFoundAsOnTheAnalyticBody) {
  // Type, faces and size in thousandths.
  const auto found = [](const ObxBODY& body) {
    std::vector<std::tuple<EFeatureType, size_t, long>> features;
    for (const Feature& feature : Recognize(body))
      features.emplace_back(feature.type, feature.faces.size(), std::lround(feature.size * 1000));
    return features;
  };
  const auto chamfers = [](const auto& features) {
    return std::ranges::count(features, EFeatureType::kChamfer,
                              [](const auto& feature) { return std::get<0>(feature); });
  };
  const struct {
    const char* name;
    ObxBODY analytic, splines;
    long chamfers;
  } cases[] = {
      {"stretched", CountersunkBlock(kStretch), Stretched(CountersunkBlock(1)), 2},
      {"bossed", BossedBlock(), Splined(BossedBlock()), 3},
  };
  for (const auto& [name, analytic, splines, expected_chamfers] : cases) {
    const auto expected = found(analytic);
    EXPECT_EQ(chamfers(expected), expected_chamfers) << name;
    EXPECT_THAT(found(splines), testing::UnorderedElementsAreArray(expected)) << name;
    // And they go as they go there.
    const auto removed = [](const ObxBODY& body) {
      std::vector<Feature> blends = Recognize(body);
      std::erase_if(blends, [](const Feature& feature) {
        return feature.type != EFeatureType::kFillet && feature.type != EFeatureType::kChamfer;
      });
      ObxSimplifiedBody simplified;
      EXPECT_TRUE(Ok(obx::copy_without_features(body, blends, simplified)));
      return std::pair{simplified.kept.size(), obx::get_all_faces(*simplified.body).size()};
    };
    const auto [kept, faces] = removed(analytic);
    EXPECT_EQ(kept, 0u) << name;
    EXPECT_EQ(removed(splines), std::pair(kept, faces)) << name;
  }
}

TEST(AnalyticFaces, RemovingTheBlendsOfSplineFacesGivesTheAnalyticBlock) {
  const ObxBODY splines = Stretched(BoredBlock());
  std::vector<Feature> features = Recognize(splines);
  std::erase_if(features, [](const Feature& feature) {
    return feature.type != EFeatureType::kFillet && feature.type != EFeatureType::kChamfer;
  });
  ASSERT_EQ(features.size(), 2u);
  for (const Feature& feature : features)
    EXPECT_EQ(obx::get_body(feature.faces.front()), splines) << "features name the faces searched";
  ObxSimplifiedBody simplified;
  ASSERT_TRUE(Ok(obx::copy_without_features(splines, features, simplified)));
  EXPECT_TRUE(simplified.kept.empty());
  // The six sides, the pocket's five and the bore.
  EXPECT_TRUE(
      IsSolid(*simplified.body, kStretch * (kBlockVolume - kPocketVolume - kBoreVolume), 12));
  for (const ObxFACE& face : obx::get_all_faces(*simplified.body))
    EXPECT_TRUE(obx::find_entity(splines, face.Id())) << "a face without its name";
}

}  // namespace
