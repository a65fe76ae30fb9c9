/*
 * Finds the face for each edge of a ruled surface, and the edges that run on from a given one.
 * CombineEdgeFacesToMap takes a chosen face where one lies on the edge and otherwise asks
 * FindFace, which judges by the pairs already in the map. Results therefore depend on the order of
 * the edges, as each new pair can decide the next.
 */
#include "module/features/ruled_surface/ruled_surface_util.h"

#include <algorithm>
#include <map>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/topology.h"

namespace {

// Directions count as the same up to about 0.0014 radians, or 0.08 degrees.
constexpr double kTangentCosine = 1 - 1e-6;

// The first and the second face on the edge that `accepts` takes.
ObxFACE FirstOrSecond(const std::vector<ObxFACE>& on_edge, const auto& accepts) {
  if (!on_edge.empty() && accepts(on_edge[0])) return on_edge[0];
  if (on_edge.size() >= 2 && accepts(on_edge[1])) return on_edge[1];
  return {};
}

// Vertices where the chain of coedges starts (+1) or ends (-1).
std::map<ObxVERTEX, int> OpenEnds(const std::vector<ObxCOEDGE>& coedges) {
  std::map<ObxVERTEX, int> ends;
  const auto meet = [&](const ObxVERTEX& vertex, int first) {
    const auto [at, is_new] = ends.try_emplace(vertex, first);
    // A vertex met twice leaves +1 and -1 behind. A to B, then B to C gives A 1, B 0, C -1; taken
    // the other way round, B gets 2.
    if (!is_new) ++at->second;
  };
  for (const ObxCOEDGE& coedge : coedges) {
    meet(obx::get_start_vertex(coedge), 1);
    meet(obx::get_end_vertex(coedge), -1);
  }
  return ends;
}

bool ContinuesChain(const ObxCOEDGE& candidate, const std::map<ObxVERTEX, int>& ends) {
  if (!candidate) return false;
  int starts = 0, stops = 0;
  for (const auto& [vertex, value] : ends) {
    starts += value == 1;
    stops += value == -1;
  }
  const auto is = [&](const ObxVERTEX& vertex, int value) {
    const auto found = ends.find(vertex);
    return found != ends.end() && found->second == value;
  };
  // Unequal counts mean that the coedges do not all run one way. After A to B to C, a candidate
  // from C to D fits, but one from D to C does not. A closed loop has no open end, so nothing
  // continues it.
  return starts == stops &&
         (is(obx::get_end_vertex(candidate), 1) || is(obx::get_start_vertex(candidate), -1));
}

bool Continues(const ObxEDGE& from, const ObxEDGE& next, const ObxVERTEX& at, bool free_edges) {
  if (free_edges) return obx::is_boundary_edge(next);
  const ZuGePoint3d point = obx::get_position(at);
  const ZuGeVector3d a = obx::edge_direction_at(from, point).normal();
  const ZuGeVector3d b = obx::edge_direction_at(next, point).normal();
  // The absolute value lets edges match that are directed against each other.
  return std::abs(a.dotProduct(b)) > kTangentCosine;
}

}  // namespace

bool QoxEdgeFaceMap::Holds(const ObxEDGE& edge) const {
  return std::ranges::any_of(pairs_, [&](const Pair& pair) { return pair.first == edge; });
}

void QoxEdgeFaceMap::Insert(const ObxEDGE& edge, const ObxFACE& face) {
  if (!Holds(edge)) pairs_.emplace_back(edge, face);
}

void QoxRuledSurfaceUtil::CombineEdgeFacesToMap(const WyxSequentialSet<ObxEDGE>& edges,
                                                const WyxSequentialSet<ObxFACE>& faces,
                                                QoxEdgeFaceMap& map) {
  for (const ObxEDGE& edge : edges.Elements()) {
    if (map.Holds(edge)) continue;
    const std::vector<ObxFACE> on_edge = obx::get_ordered_faces_on_edge(edge);
    if (on_edge.empty()) continue;
    ObxFACE face;
    // Where two chosen faces lie on the same edge, the earlier in the set wins.
    for (const ObxFACE& chosen : faces.Elements()) {
      face = FirstOrSecond(on_edge, [&](const ObxFACE& f) { return f == chosen; });
      if (face) break;
    }
    if (!face) face = FindFace(edge, map);
    // An edge for which no face is found is left out without an error.
    if (face) map.Insert(edge, face);
  }
}

ObxFACE QoxRuledSurfaceUtil::FindFace(const ObxEDGE& edge, const QoxEdgeFaceMap& map) {
  const std::vector<ObxFACE> on_edge = obx::get_ordered_faces_on_edge(edge);
  if (on_edge.empty()) return {};
  for (const auto& [other, face] : map.Pairs()) {
    if (other == edge) continue;
    if (const ObxFACE used = FirstOrSecond(on_edge, [&](const ObxFACE& f) { return f == face; }))
      return used;
  }
  std::vector<ObxCOEDGE> chain;
  for (const auto& [other, face] : map.Pairs())
    if (other != edge)
      if (const ObxCOEDGE coedge = obx::find_coedge(other, face)) chain.push_back(coedge);
  if (chain.empty()) return {};
  const auto ends = OpenEnds(chain);
  // The edge's coedge on each face is tried in turn; where the two run opposite ways, the
  // direction settles the side.
  return FirstOrSecond(
      on_edge, [&](const ObxFACE& f) { return ContinuesChain(obx::find_coedge(edge, f), ends); });
}

std::vector<ObxEDGE> QoxRuledSurfaceUtil::FindChainEdges(const ObxEDGE& edge) {
  // The first edge decides for the whole chain which rule applies.
  const bool free_edges = obx::is_boundary_edge(edge);
  std::vector<ObxEDGE> chain{edge};
  // The vector grows while it is walked, so each added edge is searched in its turn; hence an
  // index, which survives reallocation.
  for (size_t i = 0; i < chain.size(); ++i)
    for (const ObxVERTEX& vertex : obx::get_all_vertices(chain[i])) {
      std::vector<ObxEDGE> next;
      for (const ObxEDGE& other : obx::get_edges_at_vertex(vertex))
        if (other != chain[i] && Continues(chain[i], other, vertex, free_edges))
          next.push_back(other);
      // Where the chain could go more than one way, it stops.
      if (next.size() == 1 && std::ranges::count(chain, next.front()) == 0)
        chain.push_back(next.front());
    }
  return chain;
}
