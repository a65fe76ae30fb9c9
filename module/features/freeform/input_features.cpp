/*
 * Keeps the list of features that a freeform continues, and keeps it current as features are
 * deleted. The collector is a constraint that reports the listed features as its dependencies and
 * the state as its dependent; the links alone carry a change onward, so Compute has no value to
 * work out. FindInputFeatures makes the list from the browser order, and the migrator uses it to
 * give restored features a state and a collector.
 */
#include "module/features/freeform/input_features.h"

#include <algorithm>

#include "module/features/freeform/freeform_states.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/templates/template.h"

TVQO_DEFINE(QoxVelormFreeformInputFeaturesCollector, "{F27502FD-3CA9-41D8-8222-ADB3D5F6D4BF}");
TVQO_DEFINE(QoxVelormFreeformInputFeaturesState, "{D9F7441B-9918-44DD-A80B-F0B29A590949}");

namespace {

// Carries the name under which FeaturePostRestoreMigrate looks the migrator up.
QoxVelormFreeformInputFeaturesMigrator g_migrator;

// Purged with the others only when all that depends on it goes too.
bool DependentsArePurged(const QoxNode& node, const QoxNodeSet& purged) {
  const ZmoRef<QoxFragment>& fragment = node.GetFragment();
  // A node outside a fragment has no dependents to ask for and may go. So may one whose set of
  // dependents is empty, for which all_of is true.
  if (!fragment) return true;
  const QoxNodeSet dependents = fragment->GetImmediateDependents(ZmoRef<QoxNode>(&node));
  return std::ranges::all_of(dependents,
                             [&](const ZmoRef<QoxNode>& other) { return purged.Contains(other); });
}

}  // namespace

void QoxVelormFreeformInputFeaturesState::Fields(ZmoFields& f) { f(features_); }

bool QoxVelormFreeformInputFeaturesState::IsPurgeable(const QoxNodeSet& purged) const {
  return DependentsArePurged(*this, purged);
}

void QoxVelormFreeformInputFeaturesCollector::Fields(ZmoFields& f) { f(state_); }

bool QoxVelormFreeformInputFeaturesCollector::IsPurgeable(const QoxNodeSet& purged) const {
  return DependentsArePurged(*this, purged);
}

void QoxVelormFreeformInputFeaturesCollector::FindInputFeatures(const ZmoRef<QoxFeature>& feature,
                                                                QoxNodes& features) {
  if (!feature) return;
  // What a feature makes or rewrites: the body of a freeform is one it rewrites.
  const QoxBodies outputs = feature->GetWrittenBodies();
  if (outputs.empty()) return;
  // Only the first written body is followed. If A and C write body 1 and B writes body 2, a
  // freeform after them that writes body 1 gets A and C, in that order.
  const ZmoRef<QoxBody>& key = outputs.front();
  for (const auto& node : QoxBrowserUtil::GetAllBrowserNodesInOrderNoDups(feature->GetFragment())) {
    // Stopping at the feature itself keeps out later features that change the same body; they come
    // after the freeform and must not become its dependencies.
    if (node == feature) return;
    const auto earlier = ZmoCast<QoxFeature>(node);
    if (earlier && std::ranges::count(earlier->GetWrittenBodies(), key) > 0)
      features.push_back(earlier);
  }
}

void QoxVelormFreeformInputFeaturesCollector::GetDependencies(QoxDependencies& dependencies) const {
  QoxDirectedConstraint::GetDependencies(dependencies);
  if (state_) dependencies.AddAll(state_->GetFeatures());
}

void QoxVelormFreeformInputFeaturesCollector::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(state_);
}

void QoxVelormFreeformInputFeaturesCollector::PreDeleteNotify(QoxNodeSet& doomed) {
  QoxDirectedConstraint::PreDeleteNotify(doomed);
  // When the collector itself is going, the list is left alone. Otherwise the doomed features are
  // taken out, and the state is written only if the count changed.
  if (doomed.Contains(ZmoRef<QoxNode>(this)) || !state_) return;
  QoxNodes kept = state_->GetFeatures();
  std::erase_if(kept, [&](const ZmoRef<QoxNode>& node) { return doomed.Contains(node); });
  if (kept.size() != state_->GetFeatures().size()) state_->SetFeatures(kept);
}

WyxResult QoxVelormFreeformInputFeaturesCollector::Compute(QoxComputeContext*) {
  SetHealthy();
  return {};
}

void QoxVelormFreeformInputFeaturesMigrator::Migrate(ZmoSegmentMigrationContextZmoRef* context) {
  for (size_t i = 0; context && i < context->Objects(); ++i) {
    const auto feature = ZmoCast<QoxFeature>(context->Object(i));
    if (!feature || !feature->GetTemplate() ||
        feature->GetTemplate()->GetGuid() != QoxVelormFreeform::g_guid)
      continue;
    // An empty result is stored as well, so the slot gets a state either way. Feature and
    // collector must share one state object, since that is what links the input features to the
    // freeform.
    QoxNodes features;
    QoxVelormFreeformInputFeaturesCollector::FindInputFeatures(feature, features);
    const ZmoRef<QoxFragment> fragment = feature->GetFragment();
    const auto state =
        Zmo::New<QoxVelormFreeformInputFeaturesState>(fragment, fragment, std::move(features));
    feature->SetState(QoxVelormFreeform::kInputFeatures, state);
    Zmo::New<QoxVelormFreeformInputFeaturesCollector>(fragment, fragment, state);
  }
}
