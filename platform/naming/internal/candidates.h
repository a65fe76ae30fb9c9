// The search that name making and matching share: a name is made so that it finds its entity.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/naming/name.h"

namespace fqx::internal {

// The faces that meet in an edge or a vertex.
std::vector<ObxFACE> FacesAt(const ObxENTITY& entity);
// The faces next to a face; those at the ends of an edge; those one edge away from a vertex.
std::vector<ObxFACE> Surroundings(const ObxENTITY& entity);
bool AnyAnswersTo(const std::vector<ObxFACE>& faces, const FqxName& name);

// The entities of that kind which the sources of a name fit, oldest first.
std::vector<ObxENTITY> Candidates(const ObxBODY& body, ObxKind kind,
                                  const std::vector<FqxName>& sources);
// Those that touch the most bounds, provided that is over half of the bounds still in the body.
std::vector<ObxENTITY> BestBounded(const ObxBODY& body, const std::vector<ObxENTITY>& candidates,
                                   const std::vector<FqxName>& bounds);

}  // namespace fqx::internal
