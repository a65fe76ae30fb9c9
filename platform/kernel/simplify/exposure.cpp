/*
 * Estimates by ray casting which share of each face can be seen from outside. Each distinct body
 * is cut once into triangles under a ray tree, and sample points are spread over its faces in the
 * same pass. A Scene then sets the blocking bodies under a second tree of their placed boxes and
 * carries each ray into an obstacle's own coordinates before testing its facets. All bodies must
 * be in the Scene before the first exposure is asked for, since a body may be hidden by one that
 * comes later in the list.
 */
#include "platform/kernel/simplify/exposure.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopoDS.hxx>
#include <map>
#include <numbers>

#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/ray_tree.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kFacetGap = 1e-3;   // of the body's diagonal
constexpr double kFacetAngle = 0.4;  // radians
constexpr int kPointsOnBody = 300;   // shared out by area
constexpr int kLeastPointsOnFace = 4;
constexpr int kRaysFromPoint = 96;
// Flatter rays would slip along the gaps between the facets of a shaft and those of its bore.
constexpr double kLeastRise = 0.05;
// Lifts a point off its own facet, and into a body that touches it.
constexpr double kLift = 10 * get_distance_tolerance();

// The n-th of a sequence of points that fills the unit square evenly however early it is cut off.
std::pair<double, double> EvenPoint(size_t n) {
  // The real root of x^3 = x + 1. Point 0 is (0.5, 0.5) and point 1 about (0.255, 0.070), each
  // coordinate being kept modulo 1.
  constexpr double kPlasticNumber = 1.324717957244746;
  return {std::fmod(0.5 + n / kPlasticNumber, 1),
          std::fmod(0.5 + n / (kPlasticNumber * kPlasticNumber), 1)};
}

// A triangle. The length of its area vector is the area, and its direction is the facet's outward
// normal once FacetsOf has put the corners in order.
struct Facet {
  ZuGeVector3d AreaVector() const { return side1.crossProduct(side2) / 2; }
  BBox Box() const;
  bool IsHitBy(const Ray& ray) const;

  ZuGePoint3d corner;
  ZuGeVector3d side1, side2;
};

BBox Facet::Box() const {
  BBox box;
  for (const ZuGePoint3d& point : {corner, corner + side1, corner + side2}) box.Extend(point);
  return box;
}

bool Facet::IsHitBy(const Ray& ray) const {
  constexpr double kOverlap = 1e-9;  // so that no ray passes between two facets
  const ZuGeVector3d across = ray.direction.crossProduct(side2);
  const double determinant = side1.dotProduct(across);
  // The ray runs parallel to the facet, and the divisions below would fail.
  if (determinant == 0) return false;
  const ZuGeVector3d offset = ray.origin - corner, turned = offset.crossProduct(side1);
  const double u = offset.dotProduct(across) / determinant,
               v = ray.direction.dotProduct(turned) / determinant;
  // u and v are the shares of side1 and side2 where the ray's line meets the plane. The last term
  // is the distance along the ray, so a facet behind the origin does not count.
  return u >= -kOverlap && v >= -kOverlap && u + v <= 1 + kOverlap &&
         side2.dotProduct(turned) / determinant > 0;
}

std::vector<Facet> FacetsOf(const TopoDS_Face& face, bool is_reversed) {
  TopLoc_Location location;
  const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
  std::vector<Facet> facets;
  // A face without a mesh gives no facets. Triangles and their nodes count from 1.
  for (int i = 1; mesh && i <= mesh->NbTriangles(); ++i) {
    const auto corner = [&](int k) {
      return PointFrom(mesh->Node(mesh->Triangle(i)(k)).Transformed(location));
    };
    // Swapping two corners of a reversed face turns the normal out of the body.
    const Facet facet{corner(1), corner(is_reversed ? 3 : 2) - corner(1),
                      corner(is_reversed ? 2 : 3) - corner(1)};
    // SpreadOver divides by the area, so facets without one must go.
    if (facet.AreaVector().length() > 0) facets.push_back(facet);
  }
  return facets;
}

double AreaOf(const std::vector<Facet>& facets) {
  double area = 0;
  for (const Facet& facet : facets) area += facet.AreaVector().length();
  return area;
}

// Points that each stand for the same share of the area, with the normal there.
std::vector<Ray> SpreadOver(const std::vector<Facet>& facets, int count) {
  const double share = AreaOf(facets) / count;
  std::vector<Ray> points;
  double covered = 0;
  for (const Facet& facet : facets) {
    const double area = facet.AreaVector().length();
    const ZuGeVector3d normal = facet.AreaVector() / area;
    // The running total passes from facet to facet. With areas 3 and 1 and a count of 4, the share
    // is 1: the marks 0.5, 1.5 and 2.5 fall in the first facet and 3.5 in the second.
    for (covered += area; (points.size() + 0.5) * share < covered;) {
      const auto [a, b] = EvenPoint(points.size());
      // The root keeps the points from crowding at the corner: a quarter of the area lies within
      // half the way to the far side, and a = 0.25 gives 0.5.
      const double reach = std::sqrt(a);
      points.push_back({facet.corner + facet.side1 * (reach * b) + facet.side2 * (reach * (1 - b)) +
                            normal * kLift,
                        normal});
    }
  }
  return points;
}

struct FacetedBody {
  struct Face {
    ObxFACE face;
    double area;
    std::vector<Ray> points;
  };

  explicit FacetedBody(const ObxBODY& body);
  bool IsHitBy(const Ray& ray) const {
    return tree.AnyHit(ray, [&](size_t facet) { return facets[facet].IsHitBy(ray); });
  }

  std::vector<Face> faces;
  std::vector<Facet> facets;
  RayTree tree;
};

FacetedBody::FacetedBody(const ObxBODY& body) {
  // The empty tree is never searched, as Scene makes no obstacle of a body without facets.
  if (get_all_faces(body).empty()) return;
  BRepBuilderAPI_Copy copy(ShapeOf(body));  // faceting writes into the shape
  BRepMesh_IncrementalMesh(copy.Shape(), kFacetGap * get_entity_box(body).Diagonal().length(),
                           false, kFacetAngle);
  const double total_area = get_area(body);
  for (const ObxFACE& face : get_all_faces(body)) {
    const TopoDS_Face shape = ShapeOf(face);
    const auto own =
        FacetsOf(TopoDS::Face(copy.ModifiedShape(shape)), shape.Orientation() == TopAbs_REVERSED);
    const double area = AreaOf(own);
    // A face with a tenth of the area gets about 30 points, and one with a hundredth gets 4
    // instead of 3.
    faces.push_back(
        {face, area,
         SpreadOver(own, std::max<int>(kLeastPointsOnFace, kPointsOnBody * area / total_area))});
    facets.insert(facets.end(), own.begin(), own.end());
  }
  // The tree reports positions in this list, so it must run in the order of `facets`.
  std::vector<BBox> boxes;
  for (const Facet& facet : facets) boxes.push_back(facet.Box());
  tree = RayTree(boxes);
}

Ray operator*(const ZuGeMatrix3d& matrix, const Ray& ray) {
  return {matrix * ray.origin, matrix * ray.direction};
}

class Scene {
 public:
  explicit Scene(const std::vector<ObxSceneBody>& bodies);
  ObxExposure ExposureOf(const ObxSceneBody& body) const;

 private:
  struct Obstacle {
    const FacetedBody* body;
    ZuGeMatrix3d to_body;
  };

  bool Escapes(const Ray& ray) const;
  bool IsSeen(const Ray& point, size_t serial) const;

  // The obstacles point into this map, whose elements do not move as it grows.
  std::map<ObxBODY, FacetedBody> faceted_;
  std::vector<Obstacle> obstacles_;
  RayTree tree_;
};

Scene::Scene(const std::vector<ObxSceneBody>& bodies) {
  std::vector<BBox> boxes;
  for (const ObxSceneBody& placed : bodies) {
    const FacetedBody& faceted = faceted_.try_emplace(placed.body, placed.body).first->second;
    // The body has been faceted by now even if it blocks nothing, because ExposureOf looks it up.
    if (!placed.blocks_view || faceted.facets.empty()) continue;
    obstacles_.push_back({&faceted, placed.position.inverse()});
    boxes.push_back(faceted.tree.Box().TransformBy(placed.position));
  }
  tree_ = RayTree(boxes);
}

bool Scene::Escapes(const Ray& ray) const {
  return !tree_.AnyHit(
      ray, [&](size_t at) { return obstacles_[at].body->IsHitBy(obstacles_[at].to_body * ray); });
}

// Each point looks in other directions, so that between them they find small openings.
bool Scene::IsSeen(const Ray& point, size_t serial) const {
  if (Escapes(point)) return true;
  const ZuGeVector3d up = point.direction.normal(), x = up.perpVector(), y = up.crossProduct(x);
  for (int ray = 0; ray < kRaysFromPoint; ++ray) {
    // Point 0 takes directions 0 to 95 of the sequence, point 1 takes 96 to 191, and so on.
    const auto [a, b] = EvenPoint(serial * kRaysFromPoint + ray);
    // The rise is the cosine of the angle to the normal, and even steps of it cover equal areas of
    // the hemisphere. At a = 0 it is 0.05, about 87 degrees off the normal.
    const double rise = kLeastRise + (1 - kLeastRise) * a, angle = 2 * std::numbers::pi * b;
    const ZuGeVector3d along = x * std::cos(angle) + y * std::sin(angle);
    if (Escapes({point.origin, up * rise + along * std::sqrt(1 - rise * rise)})) return true;
  }
  return false;
}

ObxExposure Scene::ExposureOf(const ObxSceneBody& body) const {
  ObxExposure exposure;
  size_t serial = 0;
  for (const FacetedBody::Face& face : faceted_.at(body.body).faces) {
    double seen = 0;
    for (const Ray& point : face.points) seen += IsSeen(body.position * point, serial++);
    // A face that cannot be faceted is not known to be hidden.
    exposure.push_back({face.face, face.area, face.points.empty() ? 1 : seen / face.points.size()});
  }
  return exposure;
}

}  // namespace

WyxResult measure_exposure(const std::vector<ObxSceneBody>& bodies,
                           std::vector<ObxExposure>& exposures) {
  exposures.clear();
  return Guarded([&]() -> WyxResult {
    const Scene scene(bodies);
    for (const ObxSceneBody& body : bodies)
      exposures.push_back(body.is_measured ? scene.ExposureOf(body) : ObxExposure());
    return {};
  });
}

}  // namespace obx
