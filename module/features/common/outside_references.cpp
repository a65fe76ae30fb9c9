/*
 * Finds the first reference that neither a set of features nor their pattern relatives made.
 * FeaturesOf flattens the set, IsMadeByAny tests one id against it, and MatchFirstMadeOutside
 * stops at the first id that fails the test.
 */
#include "module/features/common/outside_references.h"

#include "platform/model/browser/browser_collector.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature.h"
#include "platform/services/pattern_util.h"

namespace {

using Features = std::vector<ZmoRef<QoxFeature>>;

Features FeaturesOf(const QoxNodeSet& set) {
  Features features;
  const auto take = [&](const ZmoRefBase& node) {
    if (const auto feature = ZmoCast<QoxFeature>(node)) features.push_back(feature);
  };
  for (const auto& node : set) {
    take(node);
    // Collectors are opened one level deep: one inside another adds nothing unless it is itself a
    // feature.
    if (const auto collector = ZmoCast<QoxBrowserCollector>(node))
      for (const auto& child : collector->GetChildren()) take(child);
  }
  return features;
}

bool IsMadeByAny(const ZmoRef<QoxBrepId>& id, const Features& features) {
  const SvxPatternUtil* patterns = SvxPatternUtil::Get();
  // An id without predecessors has no maker to compare, so it counts as made outside.
  for (const auto& maker : QoxFeatExtLib::GetPredecessorFeatures(id))
    for (const auto& feature : features)
      if (feature == maker || (patterns && patterns->AreRelated(feature, maker))) return true;
  return false;
}

}  // namespace

Features FeaturesIn(const QoxNodeSet& set) { return FeaturesOf(set); }

bool MatchFirstMadeOutside(const ZmoRef<QoxFeature>& feature,
                           const std::vector<ZmoRef<QoxBrepId>>& ids, const QoxNodeSet& set,
                           QoxFeatExtLib::PredecessorMatch& match) {
  const Features features = FeaturesOf(set);
  for (const auto& id : ids) {
    if (IsMadeByAny(id, features)) continue;
    // The feature is overwritten but the node is appended, so nodes from earlier calls stay in the
    // match.
    match.feature = feature;
    match.nodes.push_back(id);
    return true;
  }
  return false;
}
