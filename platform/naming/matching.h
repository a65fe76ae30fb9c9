// Finding entities by name. A match gives what became of the named entity, or nothing: never
// another.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/naming/name.h"

class FqxMatchingManager {
 public:
  FqxMatchingManager() = default;
  explicit FqxMatchingManager(std::vector<ObxBODY> bodies) : bodies_(std::move(bodies)) {}

  // The bodies to search.
  void SetOverrideBody(const ObxBODY& body) { bodies_ = {body}; }
  void SetOverrideBodySet(std::vector<ObxBODY> bodies) { bodies_ = std::move(bodies); }

  // Several when the entity has been split since it was named; the survivor when it was merged.
  // Empty when it is gone, when it cannot be told from its rivals, or for a name of another kind.
  std::vector<ObxFACE> MatchFaceName(const FqxName& name) const;
  std::vector<ObxEDGE> MatchEdgeName(const FqxName& name) const;
  std::vector<ObxVERTEX> MatchVertexName(const FqxName& name) const;
  std::vector<ObxENTITY> MatchName(const FqxName& name) const;

 private:
  std::vector<ObxBODY> bodies_;
};
