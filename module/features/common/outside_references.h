// Whether a set of features can be repeated elsewhere without a face or an edge that one of them
// was built on.
#pragma once

#include <vector>

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/references/brep_id.h"

// Adds to `match` the feature and the first of `ids` that no feature of the set made; false when
// there is none. A browser collector in the set stands for its features.
bool MatchFirstMadeOutside(const ZmoRef<QoxFeature>& feature,
                           const std::vector<ZmoRef<QoxBrepId>>& ids, const QoxNodeSet& set,
                           QoxFeatExtLib::PredecessorMatch& match);
// The features of the set, those of its browser collectors among them.
std::vector<ZmoRef<QoxFeature>> FeaturesIn(const QoxNodeSet& set);
