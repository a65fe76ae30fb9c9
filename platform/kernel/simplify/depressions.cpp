// A depression is what lies behind a mouth: an inner loop of a face, from which the neighbouring
// faces fall away into the material.
#include <algorithm>
#include <numbers>
#include <optional>
#include <set>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/simplify/recognizers.h"
#include "platform/kernel/tolerances.h"

namespace ObxFeatureRecognition {
namespace {

using namespace obx;
using namespace obx::internal;

using Faces = std::set<ObxFACE>;

struct Mouth {
  ObxFACE face;
  const BorderLoop* loop;
};

bool WindsAround(const BorderLoop& loop, const ObxAxis& axis) {
  constexpr int kSteps = 8;
  double angle = 0;
  for (const FaceBorder& border : loop) {
    const auto radial = [&](int step) {
      return (edge_position(border.edge, double(step) / kSteps) - axis.point)
          .orthoProject(axis.direction);
    };
    const double sense = edge_mid_direction(border.edge).dotProduct(border.direction) > 0 ? 1 : -1;
    for (int step = 0; step < kSteps; ++step) {
      const ZuGeVector3d from = radial(step), to = radial(step + 1);
      angle +=
          sense * std::atan2(from.crossProduct(to).dotProduct(axis.direction), from.dotProduct(to));
    }
  }
  return std::abs(angle) > std::numbers::pi;
}

bool WallsFaceInward(const BorderLoop& loop) {
  constexpr double kLeastLean = 0.05;
  BBox extent;
  for (const FaceBorder& border : loop) extent.Extend(get_entity_box(border.edge));
  return std::ranges::all_of(loop, [&](const FaceBorder& border) {
    return border.neighbour_normal.dotProduct((extent.Center() - border.point).normal()) >
           kLeastLean;
  });
}

// The rims of a face that closes on itself are no inner loops, though only one can come first.
std::vector<const BorderLoop*> InnerLoopsOf(const ObxFACE& face, const FaceBorders& borders) {
  if (borders.loops.size() < 2) return {};
  const std::optional<ObxAxis> axis = get_face_axis(face);
  std::vector<const BorderLoop*> inner;
  // On a sphere either side of a loop could pass for its inside.
  if (get_def_sphere(face)) {
    for (const BorderLoop& loop : borders.loops)
      if (WallsFaceInward(loop)) inner.push_back(&loop);
    return inner;
  }
  for (const BorderLoop& loop : borders.loops)
    if (!axis || !WindsAround(loop, *axis)) inner.push_back(&loop);
  if (inner.size() == borders.loops.size()) inner.erase(inner.begin());
  return inner;
}

bool FallsAway(const FaceBorder& border) {
  if (border.bend != Bend::kSmooth) return border.bend == Bend::kConvex;
  const std::optional<ZuGePoint3d> beyond = get_point_in_face(border.neighbour);
  return beyond && (*beyond - border.point).dotProduct(border.normal) < -get_distance_tolerance();
}

std::vector<Mouth> MouthsOf(const FaceGraph& graph) {
  std::vector<Mouth> mouths;
  for (const auto& [face, borders] : graph)
    for (const BorderLoop* loop : InnerLoopsOf(face, borders))
      if (!loop->empty() && std::ranges::all_of(*loop, FallsAway)) mouths.push_back({face, loop});
  return mouths;
}

// The search goes in through further mouths, but never out. Empty when it finds a way round to the
// face of the mouth.
Faces FacesBehind(const Mouth& mouth, const FaceGraph& graph,
                  const std::map<ObxEDGE, ObxFACE>& exits) {
  Faces reached;
  std::vector<ObxFACE> pending;
  for (const FaceBorder& border : *mouth.loop) pending.push_back(border.neighbour);
  while (!pending.empty()) {
    const ObxFACE face = pending.back();
    pending.pop_back();
    if (!face || face == mouth.face) return {};
    if (!reached.insert(face).second) continue;
    for (const FaceBorder& border : graph.at(face).All()) {
      const auto exit = exits.find(border.edge);
      if (exit == exits.end() || exit->second == face) pending.push_back(border.neighbour);
    }
  }
  return reached;
}

// Not the lid on a closed spline face, nor a groove around something that stands proud.
bool IsSunk(const Faces& faces, const Mouth& mouth, const FaceGraph& graph) {
  if (faces.empty() || (faces.size() == 1 && is_PlanarFace(*faces.begin()))) return false;
  if (!is_PlanarFace(mouth.face)) return true;
  const FaceBorder& rim = mouth.loop->front();
  for (const ObxFACE& face : faces)
    for (const FaceBorder& border : graph.at(face).All())
      if ((border.point - rim.point).dotProduct(rim.normal) > get_fit_tolerance()) return false;
  return true;
}

bool TurnsAbout(const ObxFACE& face, const ObxAxis& axis) {
  const auto is_on_axis = [&](const ZuGePoint3d& point) {
    return (point - axis.point).orthoProject(axis.direction).length() < get_fit_tolerance();
  };
  if (is_PlanarFace(face)) return AreAligned(plane_normal(face), axis.direction);
  if (const auto sphere = get_def_sphere(face)) return is_on_axis(sphere->center);
  const std::optional<ObxAxis> own = get_face_axis(face);
  return own && AreAligned(own->direction, axis.direction) && is_on_axis(own->point);
}

EFeatureType TypeOf(const Faces& faces) {
  const auto wall = std::ranges::find_if(faces, is_CONE);
  if (wall == faces.end()) return EFeatureType::kCut;
  const ObxAxis axis = *get_face_axis(*wall);
  // A ring groove turns about an axis too, but has a wall that faces away from it.
  const bool is_hole = std::ranges::all_of(faces, [&](const ObxFACE& face) {
    return TurnsAbout(face, axis) && (!is_CylindricalFace(face) || IsInnerCylinder(face));
  });
  return is_hole ? EFeatureType::kHole : EFeatureType::kCut;
}

double PerimeterOf(const BorderLoop& loop) {
  double perimeter = 0;
  for (const FaceBorder& border : loop) perimeter += edge_length(border.edge);
  return perimeter;
}

}  // namespace

std::vector<Feature> FindDepressions(const FaceGraph& graph) {
  const std::vector<Mouth> mouths = MouthsOf(graph);
  std::map<ObxEDGE, ObxFACE> exits;
  for (const Mouth& mouth : mouths)
    for (const FaceBorder& border : *mouth.loop) exits.emplace(border.edge, mouth.face);

  // What goes right through is found from both ends.
  std::map<Faces, double> perimeters;
  for (const Mouth& mouth : mouths) {
    const Faces faces = FacesBehind(mouth, graph, exits);
    if (IsSunk(faces, mouth, graph))
      perimeters[faces] = std::max(perimeters[faces], PerimeterOf(*mouth.loop));
  }

  std::vector<Feature> features;
  for (const auto& [faces, perimeter] : perimeters)
    features.push_back({TypeOf(faces), {faces.begin(), faces.end()}, perimeter});
  return features;
}

}  // namespace ObxFeatureRecognition
