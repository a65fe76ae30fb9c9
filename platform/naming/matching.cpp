/*
 * Resolves a name against each body in turn and gathers what fits. MatchIn repeats the search with
 * which the name was made, through Candidates and BestBounded, so both sides must keep using the
 * same two. MatchName does the work for the typed methods, which drop results of another kind
 * through Only.
 */
#include "platform/naming/matching.h"

#include <algorithm>

#include "platform/naming/internal/candidates.h"
#include "platform/naming/name_util.h"

namespace {

using namespace fqx::internal;

std::vector<ObxENTITY> MatchIn(const ObxBODY& body, const FqxName& name) {
  if (name->kind <= FqxNameKind::kProtoFeatureVertex)
    return Candidates(body, name.EntityKind(), {name});
  const std::vector<ObxENTITY> fitting =
      BestBounded(body, Candidates(body, name.EntityKind(), name->sources), name->bounds);
  // Without recorded rivals all that fit are returned, so the pieces of a later split come back
  // together. With rivals 3 and index 1 the second of three is returned, but nothing when two or
  // four fit now.
  if (name->rivals <= 1) return fitting;
  // Its position means something only among as many rivals as it had.
  if (fitting.size() != name->rivals || name->index >= fitting.size()) return {};
  return {fitting[name->index]};
}

template <typename Handle>
std::vector<Handle> Only(const std::vector<ObxENTITY>& entities) {
  std::vector<Handle> handles;
  for (const ObxENTITY& entity : entities)
    if (const Handle handle(entity); handle) handles.push_back(handle);
  return handles;
}

}  // namespace

std::vector<ObxFACE> FqxMatchingManager::MatchFaceName(const FqxName& name) const {
  return Only<ObxFACE>(MatchName(name));
}

std::vector<ObxEDGE> FqxMatchingManager::MatchEdgeName(const FqxName& name) const {
  return Only<ObxEDGE>(MatchName(name));
}

std::vector<ObxVERTEX> FqxMatchingManager::MatchVertexName(const FqxName& name) const {
  return Only<ObxVERTEX>(MatchName(name));
}

// A body where the face still has its name goes before one that only took in a copy of it.
std::vector<ObxENTITY> FqxMatchingManager::MatchName(const FqxName& name) const {
  if (!name) return {};
  std::vector<ObxENTITY> by_name, by_former_name;
  for (const ObxBODY& body : bodies_) {
    const std::vector<ObxENTITY> found = MatchIn(body, name);
    // Base() takes the proto name out of a bounded one, as that is what a face carries. One such
    // entity puts everything found in this body into the first group.
    const bool still_so_named = std::ranges::any_of(found, [&](const ObxENTITY& entity) {
      return FqxNameUtil::GetName(entity) == name.Base();
    });
    std::ranges::copy(found, std::back_inserter(still_so_named ? by_name : by_former_name));
  }
  return by_name.empty() ? by_former_name : by_name;
}
