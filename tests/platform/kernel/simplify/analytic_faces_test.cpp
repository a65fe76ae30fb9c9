#include "platform/kernel/simplify/analytic_faces.h"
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
