/*
 * Describes an entity by its sources, then adds what is needed to tell it from others that the
 * same sources fit. NameOf finds those rivals with Candidates, picks the neighbours that set the
 * entity apart, and records its position among the rivals that remain. Matching runs the same
 * search later, so a change to either side must suit both. With a table, equal names come back as
 * one shared copy.
 */
#include "platform/naming/name_making.h"

#include <algorithm>
#include <set>

#include "platform/kernel/topology.h"
#include "platform/naming/internal/candidates.h"
#include "platform/naming/name_table.h"
#include "platform/naming/name_util.h"

namespace {

using namespace fqx::internal;

// Where solid faces meet they name the edge or vertex, as its own name need not survive a boolean.
std::vector<FqxName> SourcesOf(const ObxENTITY& entity) {
  const FqxName own = FqxNameUtil::GetName(entity);
  std::vector<FqxName> faces;
  for (const ObxFACE& face : FacesAt(entity)) faces.push_back(FqxNameUtil::GetName(face));
  // Null names sort first, so the front one shows whether any face lacks a name. Sorting also
  // frees the sources from the order in which the faces are found.
  std::ranges::sort(faces);
  const bool all_named = !faces.empty() && faces.front();
  if (own && (faces.size() < 2 || !all_named)) return {own};
  return all_named ? faces : std::vector<FqxName>();
}

// The names around the entity that some rival lacks.
std::vector<FqxName> BoundsOf(const ObxENTITY& entity, const std::vector<ObxENTITY>& rivals) {
  std::set<FqxName> around, telling;
  for (const ObxFACE& face : Surroundings(entity))
    if (const FqxName name = FqxNameUtil::GetName(face)) around.insert(name);
  // With neighbours A, B and C, one rival that has only A and B and another that has only A and C
  // leave B and C as bounds.
  for (const ObxENTITY& rival : rivals) {
    const std::vector<ObxFACE> theirs = Surroundings(rival);
    for (const FqxName& name : around)
      if (!AnyAnswersTo(theirs, name)) telling.insert(name);
  }
  return {telling.begin(), telling.end()};
}

FqxName NameOf(const ObxENTITY& entity, FqxNameKind kind) {
  FqxBrepName name{.kind = kind, .sources = SourcesOf(entity)};
  if (name.sources.empty()) return {};
  const ObxBODY body = obx::get_body(entity);
  std::vector<ObxENTITY> rivals = Candidates(body, entity.Kind(), name.sources);
  // No other face answers to the proto name, so it needs neither bounds nor a position.
  if (rivals.size() == 1 && kind == FqxNameKind::kBoundedFace) return name.sources.front();

  name.bounds = BoundsOf(entity, rivals);
  rivals = BestBounded(body, rivals, name.bounds);
  // MatchIn trusts the index only when as many rivals fit again, so both must come from the same
  // list.
  name.rivals = rivals.size();
  name.index = std::ranges::find(rivals, entity) - rivals.begin();
  return FqxName(std::move(name));
}

}  // namespace

FqxName FqxNameMakingManager::MakeFaceName(const ObxFACE& face) const { return MakeName(face); }

FqxName FqxNameMakingManager::MakeEdgeName(const ObxEDGE& edge) const { return MakeName(edge); }

FqxName FqxNameMakingManager::MakeVertexName(const ObxVERTEX& vertex) const {
  return MakeName(vertex);
}

FqxName FqxNameMakingManager::MakeName(const ObxENTITY& entity) const {
  FqxName name;
  if (obx::is_FACE(entity)) name = NameOf(entity, FqxNameKind::kBoundedFace);
  if (obx::is_EDGE(entity)) name = NameOf(entity, FqxNameKind::kIntEdge);
  if (obx::is_VERTEX(entity)) name = NameOf(entity, FqxNameKind::kIntVertex);
  return name && table_ ? table_->Intern(name) : name;
}
