// The faces and edges that a feature was built on, and the features that made them.
#pragma once

#include <vector>

#include "platform/model/references/brep_id.h"

class QoxFeature;

namespace QoxFeatExtLib {

// Those in its input states, in the order of the states.
std::vector<ZmoRef<QoxBrepId>> GetPredecessorBrepIds(const ZmoRef<QoxFeature>& feature);
// The ones that the given nodes stand on, then those of its states: the graph is followed back from
// each node to the references it meets, through anything but a feature, whose inputs are its own.
std::vector<ZmoRef<QoxBrepId>> GetPredecessorBrepIds(const ZmoRef<QoxFeature>& feature,
                                                     const std::vector<ZmoRef<QoxNode>>& also);
// The feature that made the face; for an edge, those that made the faces that meet in it.
std::vector<ZmoRef<QoxFeature>> GetPredecessorFeatures(const ZmoRef<QoxBrepId>& id);

}  // namespace QoxFeatExtLib
