/*
 * Finds the entities of a body that a stored name could mean. Candidates gathers them, either by
 * their own name or by the faces that meet at them. BestBounded then narrows the list by how many
 * of the bounding names are found nearby. An entity without a name answers to none.
 */
#include "platform/naming/internal/candidates.h"

#include <algorithm>
#include <set>
#include <span>

#include "platform/kernel/topology.h"
#include "platform/naming/internal/name_attributes.h"

namespace fqx::internal {
namespace {

bool AnswersTo(const ObxENTITY& entity, const FqxName& name) {
  const auto named = FindName(entity);
  return named && named->AnswersTo(name);
}

std::vector<ObxENTITY> EntitiesOfKind(const ObxENTITY& under, ObxKind kind) {
  const auto general = [](const auto& some) {
    return std::vector<ObxENTITY>(some.begin(), some.end());
  };
  if (kind == ObxKind::kFace) return general(obx::get_all_faces(under));
  return kind == ObxKind::kEdge ? general(obx::get_all_edges(under))
                                : general(obx::get_all_vertices(under));
}

std::vector<ObxENTITY> AnsweringTo(const ObxBODY& body, ObxKind kind, const FqxName& name) {
  std::vector<ObxENTITY> found = EntitiesOfKind(body, kind);
  std::erase_if(found, [&](const ObxENTITY& entity) { return !AnswersTo(entity, name); });
  return found;
}

// Each name needs a face of its own: where two faces have merged, the edge between them is gone.
bool EachHasItsFace(std::span<const FqxName> names, const std::vector<ObxFACE>& faces) {
  // Faces may be left over here; Candidates rules that out by comparing the counts first.
  if (names.empty()) return true;
  // Tries each face for the first name and backtracks. If F1 answers to A and B but F2 only to A,
  // giving F1 to A leaves B without a face, while F2 for A and F1 for B succeeds.
  return std::ranges::any_of(faces, [&](const ObxFACE& face) {
    if (!AnswersTo(face, names.front())) return false;
    std::vector<ObxFACE> others = faces;
    std::erase(others, face);
    return EachHasItsFace(names.subspan(1), others);
  });
}

}  // namespace

// Takes an edge or a vertex, not a face. The edges at a vertex share faces, so the set keeps each
// once.
std::vector<ObxFACE> FacesAt(const ObxENTITY& entity) {
  if (entity.Kind() == ObxKind::kEdge) return obx::get_ordered_faces_on_edge(ObxEDGE(entity));
  std::set<ObxFACE> faces;
  for (const ObxEDGE& edge : obx::get_edges_at_vertex(ObxVERTEX(entity)))
    for (const ObxFACE& face : FacesAt(edge)) faces.insert(face);
  return {faces.begin(), faces.end()};
}

// Reaches further than FacesAt: for an edge it adds the faces that only touch its ends, for a
// vertex those at the far ends of its edges.
std::vector<ObxFACE> Surroundings(const ObxENTITY& entity) {
  if (entity.Kind() == ObxKind::kFace) return obx::get_adjacent_faces(ObxFACE(entity));
  const std::vector<ObxEDGE> edges = entity.Kind() == ObxKind::kEdge
                                         ? std::vector{ObxEDGE(entity)}
                                         : obx::get_edges_at_vertex(ObxVERTEX(entity));
  std::set<ObxFACE> faces;
  for (const ObxEDGE& edge : edges)
    for (const ObxVERTEX& end : obx::get_all_vertices(edge))
      for (const ObxFACE& face : FacesAt(end)) faces.insert(face);
  return {faces.begin(), faces.end()};
}

bool AnyAnswersTo(const std::vector<ObxFACE>& faces, const FqxName& name) {
  return std::ranges::any_of(faces, [&](const ObxFACE& face) { return AnswersTo(face, name); });
}

std::vector<ObxENTITY> Candidates(const ObxBODY& body, ObxKind kind,
                                  const std::vector<FqxName>& sources) {
  // The sources must not be empty. A first source of the wanted kind is the entity's own name, and
  // the others are then ignored; otherwise they name the faces that meet there.
  if (sources.front().EntityKind() == kind) return AnsweringTo(body, kind, sources.front());
  std::set<ObxENTITY> found;
  for (const ObxENTITY& face : AnsweringTo(body, ObxKind::kFace, sources.front())) {
    for (const ObxENTITY& entity : EntitiesOfKind(face, kind)) {
      const std::vector<ObxFACE> faces = FacesAt(entity);
      // The counts must match: three sources don't find a vertex where four faces meet. The set is
      // needed because an edge can be reached from both its faces.
      if (faces.size() == sources.size() && EachHasItsFace(sources, faces)) found.insert(entity);
    }
  }
  return {found.begin(), found.end()};
}

std::vector<ObxENTITY> BestBounded(const ObxBODY& body, const std::vector<ObxENTITY>& candidates,
                                   const std::vector<FqxName>& bounds) {
  if (bounds.empty()) return candidates;
  const auto count_among = [&](const std::vector<ObxFACE>& faces) {
    return std::ranges::count_if(bounds,
                                 [&](const FqxName& bound) { return AnyAnswersTo(faces, bound); });
  };
  // More than half of the bounds that the body still has must be near. If 4 of 5 remain, 3 are
  // needed; if none remain, 1 is, so no candidate passes.
  auto needed = count_among(obx::get_all_faces(body)) / 2 + 1;
  std::vector<ObxENTITY> best;
  for (const ObxENTITY& candidate : candidates) {
    const auto touched = count_among(Surroundings(candidate));
    if (touched < needed) continue;
    // A better count raises the bar and drops the earlier ones, while ties stay: counts of 3, 4
    // and 4 leave the last two.
    if (touched > needed) best.clear();
    needed = touched;
    best.push_back(candidate);
  }
  return best;
}

}  // namespace fqx::internal
