// The names that each feature's faces, edges and vertices carry in a body, found in one pass over
// the body. The occurrences of a derived assembly share one body, so each finding its own names by
// a scan of that body would cost as the square of the occurrences.
#pragma once

#include <cstddef>
#include <map>
#include <utility>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/generated_names.h"

class TvxKeptNamesIndex {
 public:
  explicit TvxKeptNamesIndex(const ObxBODY& body);

  // Adds to `names` what FqxNameUtil::GetFeatureFaces and GetFeatureEdgesAndVertices would give
  // for `tag`, in their order: the names of the faces whose owner's tag starts with `tag`, then
  // those of the edges and vertices with proto names of their own whose feature's tag does.
  void AddNamesOf(const FqxFeatureTag& tag, FqxGeneratedNames& names) const;

  // While one is open on this thread, NamesOf reads each body's index, made the first time the
  // body is asked for. Open one only where no body is changed until it closes.
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    friend class TvxKeptNamesIndex;
    Scope* outer_;
    std::map<ObxBODY, TvxKeptNamesIndex> by_body_;
  };

  // The names of `tag` in `body`: from its index while a scope is open, else by a scan.
  static void NamesOf(const ObxBODY& body, const FqxFeatureTag& tag, FqxGeneratedNames& names);

 private:
  // By owner's tag, the names in body order, each with its place in that order.
  using ByOwner = std::map<FqxFeatureTag, std::vector<std::pair<size_t, FqxName>>>;
  static void AddFrom(const ByOwner& by_owner, const FqxFeatureTag& tag, FqxGeneratedNames& names);

  ByOwner faces_;
  ByOwner edges_and_vertices_;
};
