/*
 * Gathers the face and edge references that a feature depends on, and traces a reference back
 * through its name to the features that made it. References come from the input states and, in the
 * second overload, first from a walk back through the fragment's dependency graph. Sequential sets
 * drop repeats, so each result is listed once, where it was first met.
 */
#include "platform/model/feature_interface/predecessors.h"

#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/state_set.h"

namespace {

void AddBrepIds(const QoxStates& states, WyxSequentialSet<ZmoRef<QoxBrepId>>& ids) {
  for (const auto& state : states) {
    if (const auto id = ZmoCast<QoxBrepId>(state)) ids.Add(id);
    // Sets can hold sets, so the members are opened in place: the states a, {b, c}, a give a, b,
    // c.
    if (const auto set = ZmoCast<QoxStateSet>(state)) AddBrepIds(set.Peek()->GetMembers(), ids);
  }
}

void AddMakers(const ZmoRef<QoxFragment>& fragment, const FqxName& name,
               WyxSequentialSet<ZmoRef<QoxFeature>>& makers) {
  if (!name) return;
  // A name without a feature tag is resolved through its sources, to whatever depth they nest.
  if (name.GetFeatureTag().empty())
    for (const FqxName& source : name->sources) AddMakers(fragment, source, makers);
  if (const auto maker = QoxFeatureUtil::GetFeature(fragment, name.GetFeatureTag()))
    makers.Add(maker);
}

}  // namespace

std::vector<ZmoRef<QoxBrepId>> QoxFeatExtLib::GetPredecessorBrepIds(
    const ZmoRef<QoxFeature>& feature) {
  WyxSequentialSet<ZmoRef<QoxBrepId>> ids;
  AddBrepIds(feature.Peek()->GetStatesOfKind(MbKernel::EArgKind::kInput), ids);
  return ids.Elements();
}

std::vector<ZmoRef<QoxBrepId>> QoxFeatExtLib::GetPredecessorBrepIds(
    const ZmoRef<QoxFeature>& feature, const std::vector<ZmoRef<QoxNode>>& also) {
  WyxSequentialSet<ZmoRef<QoxBrepId>> ids;
  const ZmoRef<QoxFragment>& fragment = feature.Peek()->GetFragment();
  WyxSequentialSet<ZmoRef<QoxNode>> seen;
  // The stack is popped from the back, so nodes go in reversed: for {a, b}, a and all that lies
  // behind it are followed before b.
  std::vector<ZmoRef<QoxNode>> open(also.rbegin(), also.rend());
  while (!open.empty()) {
    const ZmoRef<QoxNode> node = std::move(open.back());
    open.pop_back();
    // Nodes shared by several paths are expanded once, which also ends the walk if the graph has a
    // cycle.
    if (!node || !seen.Add(node)) continue;
    if (const auto id = ZmoCast<QoxBrepId>(node)) {
      ids.Add(id);
      continue;
    }
    if (ZmoIs<QoxFeature>(node) || !fragment) continue;
    const std::vector<ZmoRef<QoxNode>> before = fragment->GetImmediateDependencies(node).Elements();
    open.insert(open.end(), before.rbegin(), before.rend());
  }
  AddBrepIds(feature.Peek()->GetStatesOfKind(MbKernel::EArgKind::kInput), ids);
  return ids.Elements();
}

std::vector<ZmoRef<QoxFeature>> QoxFeatExtLib::GetPredecessorFeatures(const ZmoRef<QoxBrepId>& id) {
  WyxSequentialSet<ZmoRef<QoxFeature>> makers;
  AddMakers(id.Peek()->GetFragment(), id.Peek()->GetName(), makers);
  return makers.Elements();
}
