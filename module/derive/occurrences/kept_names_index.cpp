/*
 * Groups the names in a body by the tag of the feature that owns them, so that the names of one
 * feature are found by a map lookup. The constructor numbers the names as it meets them, and
 * AddFrom uses those numbers to restore body order when several owners match. NamesOf is the way
 * in: it fills and reads the cache of the innermost open Scope, or scans the body when there is
 * none.
 */
#include "module/derive/occurrences/kept_names_index.h"

#include <algorithm>

#include "platform/kernel/topology.h"
#include "platform/naming/name_util.h"

namespace {

thread_local TvxKeptNamesIndex::Scope* t_open_scope = nullptr;

// True when `start` runs out before a difference is met, so equal tags match too. With a start of
// 4, 7 the tag 4, 7, 2 passes, and 4, 8 fails at its second element.
bool StartsWith(const FqxFeatureTag& whole, const FqxFeatureTag& start) {
  return std::ranges::mismatch(start, whole).in1 == start.end();
}

}  // namespace

TvxKeptNamesIndex::TvxKeptNamesIndex(const ObxBODY& body) {
  size_t place = 0;
  for (const ObxFACE& face : obx::get_all_faces(body))
    if (const FqxName name = FqxNameUtil::GetName(face))
      faces_[FqxNameUtil::GetOwnerFeature(face)].emplace_back(place++, name);
  // An edge or vertex without a name, or with a name of another kind, is skipped and uses up no
  // place.
  const auto keep = [&](const ObxENTITY& entity) {
    const FqxName name = FqxNameUtil::GetName(entity);
    if (name && (name->kind == FqxNameKind::kProtoFeatureEdge ||
                 name->kind == FqxNameKind::kProtoFeatureVertex))
      edges_and_vertices_[name.GetFeatureTag()].emplace_back(place++, name);
  };
  for (const ObxEDGE& edge : obx::get_all_edges(body)) keep(edge);
  for (const ObxVERTEX& vertex : obx::get_all_vertices(body)) keep(vertex);
}

// The owners whose tags start with `tag` stand side by side in the map, from `tag` on. When more
// than one of them has names, those are put back in body order.
void TvxKeptNamesIndex::AddFrom(const ByOwner& by_owner, const FqxFeatureTag& tag,
                                FqxGeneratedNames& names) {
  auto it = by_owner.lower_bound(tag);
  if (it == by_owner.end() || !StartsWith(it->first, tag)) return;
  auto next = std::next(it);
  // A single owner's list was filled in body order, so it needs no copy and no sort.
  if (next == by_owner.end() || !StartsWith(next->first, tag)) {
    for (const auto& [place, name] : it->second) names.Add(name);
    return;
  }
  std::vector<std::pair<size_t, FqxName>> found;
  for (; it != by_owner.end() && StartsWith(it->first, tag); ++it)
    found.insert(found.end(), it->second.begin(), it->second.end());
  // Owners with places 0, 3 and 1 are gathered as 0, 3, 1 and come out as 0, 1, 3. No place occurs
  // twice, so there are no ties.
  std::ranges::sort(found, {}, &std::pair<size_t, FqxName>::first);
  for (const auto& [place, name] : found) names.Add(name);
}

void TvxKeptNamesIndex::AddNamesOf(const FqxFeatureTag& tag, FqxGeneratedNames& names) const {
  AddFrom(faces_, tag, names);
  AddFrom(edges_and_vertices_, tag, names);
}

// Scopes nest: an inner one starts with an empty cache and hides the outer until it closes, so
// they must close in reverse order.
TvxKeptNamesIndex::Scope::Scope() : outer_(t_open_scope) { t_open_scope = this; }

TvxKeptNamesIndex::Scope::~Scope() { t_open_scope = outer_; }

void TvxKeptNamesIndex::NamesOf(const ObxBODY& body, const FqxFeatureTag& tag,
                                FqxGeneratedNames& names) {
  if (!t_open_scope) {
    for (const ObxFACE& face : FqxNameUtil::GetFeatureFaces(body, tag))
      if (const FqxName name = FqxNameUtil::GetName(face)) names.Add(name);
    for (const ObxENTITY& entity : FqxNameUtil::GetFeatureEdgesAndVertices(body, tag))
      names.Add(FqxNameUtil::GetName(entity));
    return;
  }
  auto found = t_open_scope->by_body_.find(body);
  if (found == t_open_scope->by_body_.end())
    found = t_open_scope->by_body_.emplace(body, TvxKeptNamesIndex(body)).first;
  found->second.AddNamesOf(tag, names);
}
