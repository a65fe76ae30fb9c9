// Pairs each edge of a ruled surface with the face against which its strip is built.
#pragma once

#include <utility>
#include <vector>

#include "platform/base/sequential_set.h"
#include "platform/kernel/entity.h"

// Edges with their faces, in the order in which they were paired; each edge once.
class QoxEdgeFaceMap {
 public:
  using Pair = std::pair<ObxEDGE, ObxFACE>;

  const std::vector<Pair>& Pairs() const { return pairs_; }
  bool Holds(const ObxEDGE& edge) const;
  bool IsEmpty() const { return pairs_.empty(); }
  // Adds the pair behind the others, unless the edge has a face already.
  void Insert(const ObxEDGE& edge, const ObxFACE& face);

 private:
  std::vector<Pair> pairs_;
};

namespace QoxRuledSurfaceUtil {

// Gives each edge that has no face yet the chosen face on it, or else the face that FindFace finds.
void CombineEdgeFacesToMap(const WyxSequentialSet<ObxEDGE>& edges,
                           const WyxSequentialSet<ObxFACE>& faces, QoxEdgeFaceMap& map);
// A face of the edge that the map already uses; else the face on whose side the edge carries on the
// chain of the map's edges; else null.
ObxFACE FindFace(const ObxEDGE& edge, const QoxEdgeFaceMap& map);
// The edges that run on from this one, itself among them: free edges through vertices where they
// alone meet, or, for an edge between faces, edges that carry on its direction.
std::vector<ObxEDGE> FindChainEdges(const ObxEDGE& edge);

}  // namespace QoxRuledSurfaceUtil
