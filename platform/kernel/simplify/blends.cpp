// A blend is a strip that stands for the edge in which the faces on its two sides would meet.
#include <algorithm>
#include <map>
#include <numbers>
#include <optional>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/simplify/recognizers.h"

namespace ObxFeatureRecognition {
namespace {

using namespace obx;
using namespace obx::internal;

using Borders = std::vector<FaceBorder>;
using Sizes = std::map<ObxFACE, double>;

// A blend that turns further joins faces that are as good as parallel, and never meet.
constexpr double kGreatestTurn = 170 * std::numbers::pi / 180;
// A face that stands square to its neighbour is a wall.
constexpr double kSteepestBevel = 85 * std::numbers::pi / 180;
constexpr size_t kMostEdgesOfABevel = 12;
// Keeps the equal sides of a prism from passing for one another's chamfers.
constexpr double kClearlySmaller = 0.99;
// Points along an edge at which it is checked to run straight, or round.
constexpr int kStraightnessChecks = 8;

// Neighbours of one size make one feature.
std::vector<Feature> Chains(EFeatureType type, Sizes left, const FaceGraph& graph) {
  std::vector<Feature> chains;
  while (!left.empty()) {
    Feature chain{type, {left.begin()->first}, left.begin()->second};
    left.erase(left.begin());
    for (size_t next = 0; next < chain.faces.size(); ++next) {
      for (const FaceBorder& border : graph.at(chain.faces[next]).All()) {
        const auto link = left.find(border.neighbour);
        if (link == left.end() || std::abs(link->second - chain.size) > get_fit_tolerance())
          continue;
        chain.faces.push_back(link->first);
        left.erase(link);
      }
    }
    std::ranges::sort(chain.faces);
    chains.push_back(std::move(chain));
  }
  return chains;
}

// The borders along which a ball that rolls about or along `axis` touches the neighbours.
Borders SpringLines(const ObxFACE& face, const Borders& borders) {
  const ObxAxis axis = *get_face_axis(face);
  Borders lines;
  for (const FaceBorder& border : borders) {
    const ZuGeVector3d rolling =
        is_CylindricalFace(face) ? axis.direction
                                 : axis.direction.crossProduct(border.point - axis.point).normal();
    if (border.neighbour && border.bend == Bend::kSmooth && AreAligned(border.direction, rolling))
      lines.push_back(border);
  }
  return lines;
}

// The angle of the border's normal in the cross-section of the blend.
double AngleInSection(const ObxFACE& face, const FaceBorder& border) {
  const ObxAxis axis = *get_face_axis(face);
  const bool is_straight = is_CylindricalFace(face);
  const ZuGeVector3d x = is_straight
                             ? axis.direction.perpVector()
                             : (border.point - axis.point).orthoProject(axis.direction).normal();
  const ZuGeVector3d y = is_straight ? axis.direction.crossProduct(x) : axis.direction;
  return std::atan2(border.normal.dotProduct(y), border.normal.dotProduct(x));
}

bool RoundsAnEdge(const ObxFACE& face, const Borders& borders) {
  const Borders lines = SpringLines(face, borders);
  return std::ranges::any_of(lines, [&](const FaceBorder& line) {
    const double turn = std::abs(std::remainder(
        AngleInSection(face, line) - AngleInSection(face, lines.front()), 2 * std::numbers::pi));
    return line.neighbour != lines.front().neighbour && turn > get_fit_tolerance() &&
           turn < kGreatestTurn;
  });
}

std::optional<double> FilletRadius(const ObxFACE& face, const Borders& borders) {
  if (is_CylindricalFace(face) && RoundsAnEdge(face, borders)) return get_def_cone(face)->Radius();
  if (const auto torus = get_def_torus(face); torus && RoundsAnEdge(face, borders))
    return torus->minor_radius;
  const auto sphere = get_def_sphere(face);
  const bool is_corner =
      sphere && borders.size() >= 3 && std::ranges::all_of(borders, [](const FaceBorder& border) {
        return border.bend == Bend::kSmooth;
      });
  return is_corner ? std::optional(sphere->radius) : std::nullopt;
}

// Each face is measured once in a search: a large face beside many bevels, such as the face around
// a field of chamfered holes, would be measured again for each of them.
class Areas {
 public:
  double Of(const ObxFACE& face) {
    const auto [known, is_new] = areas_.try_emplace(face, 0);
    if (is_new) known->second = get_area(face);
    return known->second;
  }

 private:
  std::map<ObxFACE, double> areas_;
};

// A line, or a spline that runs straight, as an import or a conversion may give one.
bool IsStraight(const ObxEDGE& edge) {
  if (is_LinearEdge(edge)) return true;
  const ZuGePoint3d start = edge_start_position(edge);
  const ZuGeVector3d chord = edge_end_position(edge) - start;
  if (chord.length() < get_distance_tolerance()) return false;
  for (int i = 1; i < kStraightnessChecks; ++i) {
    const ZuGeVector3d offset = edge_position(edge, double(i) / kStraightnessChecks) - start;
    if (offset.crossProduct(chord).length() > get_distance_tolerance() * chord.length())
      return false;
  }
  return true;
}

// An arc, or a spline that runs round one, as an import or a conversion may give one.
bool IsRound(const ObxEDGE& edge) {
  if (is_CircularEdge(edge)) return true;
  if (is_LinearEdge(edge)) return false;
  const ZuGePoint3d start = edge_start_position(edge);
  const ZuGeVector3d a = edge_position(edge, 0.5) - start, b = edge_position(edge, 0.25) - start;
  const ZuGeVector3d normal = a.crossProduct(b);
  if (normal.length() < get_distance_tolerance() * a.length()) return false;
  const ZuGePoint3d centre = start + (b.crossProduct(normal) * a.dotProduct(a) +
                                      normal.crossProduct(a) * b.dotProduct(b)) /
                                         (2 * normal.dotProduct(normal));
  const double radius = (start - centre).length();
  for (int i = 1; i <= kStraightnessChecks; ++i) {
    const ZuGePoint3d point = edge_position(edge, double(i) / kStraightnessChecks);
    if (std::abs((point - centre).length() - radius) > get_distance_tolerance() ||
        std::abs((point - centre).dotProduct(normal.normal())) > get_distance_tolerance())
      return false;
  }
  return true;
}

bool IsSmallerThanItsSides(const ObxFACE& face, const FaceBorder& a, const FaceBorder& b,
                           Areas& areas) {
  const auto [less, more] = std::minmax({areas.Of(a.neighbour), areas.Of(b.neighbour)});
  // Little may be left of the end of a pin.
  return areas.Of(face) < kClearlySmaller * (is_PlanarFace(face) ? less : more);
}

std::optional<double> DistanceBetween(const ObxFACE& face, const FaceBorder& a, const FaceBorder& b,
                                      Areas& areas) {
  if (a.bend == Bend::kSmooth || a.bend != b.bend || a.neighbour == b.neighbour) return {};
  const double turn_a = a.normal.angleTo(a.neighbour_normal),
               turn_b = b.normal.angleTo(b.neighbour_normal);
  if (std::max(turn_a, turn_b) > kSteepestBevel) return {};
  const auto is_side = is_PlanarFace(face) ? IsStraight : IsRound;
  if (!is_side(a.edge) || !is_side(b.edge)) return {};
  const std::optional<ZuGePoint3d> across = find_nearest_point_on_entity(b.edge, a.point);
  if (!across || !AreAligned(a.direction, edge_direction_at(b.edge, *across).normal())) return {};
  const double width = (*across - a.point).orthoProject(a.direction).length();
  if (width < get_distance_tolerance() || !IsSmallerThanItsSides(face, a, b, areas)) return {};
  return width * std::sin(std::max(turn_a, turn_b)) / std::sin(turn_a + turn_b);
}

std::optional<double> ChamferDistance(const ObxFACE& face, const Borders& borders, Areas& areas) {
  if (borders.size() > kMostEdgesOfABevel || !(is_PlanarFace(face) || is_StronglyConicalFace(face)))
    return {};
  for (size_t a = 0; a < borders.size(); ++a)
    for (size_t b = a + 1; b < borders.size(); ++b)
      if (const auto distance = DistanceBetween(face, borders[a], borders[b], areas))
        return distance;
  return {};
}

// The triangle in which three chamfers meet belongs to them.
void AddCorners(Sizes& distances, const FaceGraph& graph) {
  const auto meets_chamfer = [&](const FaceBorder& border) {
    return distances.contains(border.neighbour);
  };
  for (const auto& [face, borders] : graph) {
    const Borders all = borders.All();
    if (all.size() == 3 && is_PlanarFace(face) && std::ranges::all_of(all, meets_chamfer))
      distances.emplace(face, distances.at(all.front().neighbour));
  }
}

Sizes Measure(const FaceGraph& graph, auto size_of) {
  Sizes sizes;
  for (const auto& [face, borders] : graph)
    if (const std::optional<double> size = size_of(face, borders.All())) sizes.emplace(face, *size);
  return sizes;
}

}  // namespace

std::vector<Feature> FindFillets(const FaceGraph& graph) {
  return Chains(EFeatureType::kFillet, Measure(graph, FilletRadius), graph);
}

std::vector<Feature> FindChamfers(const FaceGraph& graph) {
  Areas areas;
  Sizes distances = Measure(graph, [&](const ObxFACE& face, const Borders& borders) {
    return ChamferDistance(face, borders, areas);
  });
  AddCorners(distances, graph);
  return Chains(EFeatureType::kChamfer, std::move(distances), graph);
}

}  // namespace ObxFeatureRecognition
