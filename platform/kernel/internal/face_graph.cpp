/*
 * Records for every coedge of a body how its face meets the one across the edge. GraphOfFaces
 * walks faces, loops and coedges, and BorderAt compares the two normals at the edge's middle.
 */
#include "platform/kernel/internal/face_graph.h"

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/topology.h"

namespace obx::internal {
namespace {

constexpr double kAlignedWithin = 0.02;  // radians

FaceBorder BorderAt(const ObxFACE& face, const ObxCOEDGE& coedge) {
  FaceBorder border{.edge = get_edge(coedge),
                    .point = edge_mid_position(coedge),
                    .direction = edge_mid_direction(coedge).normal()};
  border.neighbour = get_adjacent_face(border.edge, face);
  border.normal = face_normal(face, border.point);
  if (!border.neighbour) return border;
  border.neighbour_normal = face_normal(border.neighbour, border.point);
  if (AreAligned(border.normal, border.neighbour_normal)) return border;
  // With the face on the left of the direction, the sign tells the bend. For a box's top, normal
  // (0,0,1), direction (0,1,0) and side normal (1,0,0) give +1, so convex.
  const double turn =
      border.normal.crossProduct(border.neighbour_normal).dotProduct(border.direction);
  border.bend = turn > 0 ? Bend::kConvex : Bend::kConcave;
  return border;
}

}  // namespace

std::vector<FaceBorder> FaceBorders::All() const {
  std::vector<FaceBorder> all;
  for (const BorderLoop& loop : loops) all.insert(all.end(), loop.begin(), loop.end());
  return all;
}

FaceGraph GraphOfFaces(const ObxBODY& body) {
  FaceGraph graph;
  for (const ObxFACE& face : get_all_faces(body)) {
    auto& loops = graph[face].loops;
    for (const ObxLOOP& loop : get_all_loops(face)) {
      BorderLoop& borders = loops.emplace_back();
      for (const ObxCOEDGE& coedge : get_all_coedges(loop))
        borders.push_back(BorderAt(face, coedge));
    }
  }
  return graph;
}

// The length is the sine of the angle: 1 degree gives 0.017 and passes, 2 degrees give 0.035 and
// fail. Opposite vectors pass too.
bool AreAligned(const ZuGeVector3d& a, const ZuGeVector3d& b) {
  return a.crossProduct(b).length() < kAlignedWithin;
}

}  // namespace obx::internal
