/*
 * Gathers the bodies a feature makes or changes, reports its dependencies, and brings stored
 * features up to the current revision. Much of this is shared with the interface registered for
 * the feature's template GUID; where none is registered, the feature falls back on its own states.
 * On loading, Fields first turns away revisions that are too new, and a load hook then upgrades
 * the older ones.
 */
#include "platform/model/features/feature.h"

#include "platform/model/core/fragment.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/feature_interface/feature_interface_map.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/states/state_set.h"
#include "platform/model/styles/ff_color.h"
#include "platform/storage/define_class.h"
#include "platform/storage/loading.h"
#include "platform/storage/segment.h"

ZMO_DEFINE(QoxFeature, "{E453373D-A5B6-49F3-8E3A-11186A7158EE}");

namespace {

using MbKernel::EArgKind;

// Looks at a state both as a body and as a set, so bodies held as members of a set are found too.
// Null states are skipped.
void AppendBodiesOf(const QoxStates& states, QoxBodies& bodies) {
  for (const auto& state : states) {
    if (auto body = ZmoCast<QoxBody>(state)) bodies.push_back(std::move(body));
    if (const auto set = ZmoCast<QoxStateSet>(state))
      for (auto& member : set.Peek()->GetMembersOf<QoxBody>()) bodies.push_back(std::move(member));
  }
}

WyxResult UpgradeFeatures(ZmoSegment& segment) {
  for (const ZmoRef<>& object : segment.Objects()) {
    const auto feature = ZmoCast<QoxFeature>(object);
    if (!feature || feature->GetRevision() == kQoxCurrentFeatureRevision) continue;
    // Read once, before any upgrade runs, so that each step is told the revision the feature was
    // stored with.
    const uint32_t revision = feature->GetRevision();
    if (const auto* type = feature->GetInterface()) {
      uint32_t status = 0;
      if (const auto upgrade = type->GetStateUpgradeFunction())
        upgrade(feature.Get(), revision, &status);
      type->FeaturePostRestoreMigrate(feature, feature->GetMeta(), revision);
      if (ZmoAuxData* data = feature->GetObAuxData())
        type->FeaturePostRestoreMigrateAuxData(feature, data);
      // Set last, once the steps have run. A feature without a registered interface keeps its old
      // number, so it still counts as not upgraded.
      feature->SetRevision(kQoxCurrentFeatureRevision);
    }
  }
  return {};
}

const ZmoLoadHook kUpgradeOnLoad(ZmoLoadPhase::kFeatureUpgrade, UpgradeFeatures);

}  // namespace

QoxFeature::QoxFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of)
    : QoxInstance(fragment, of) {}

const QoxFeatExtLib::QoxFeatureInterface* QoxFeature::GetInterface() const {
  return QoxFeatExtLib::QoxFeatureInterfaceMap::Find(GetTemplateGUID());
}

bool QoxFeature::IsSurfaceFeature() const {
  return !FindAttribute<QoxSurfaceFeatureAttr>().IsNull();
}

QoxBodies QoxFeature::GetOutputBodies() const {
  QoxBodies bodies;
  AppendBodiesOf(GetStatesOfKind(EArgKind::kResult), bodies);
  return bodies;
}

ZmoRef<QoxBody> QoxFeature::GetOutputBody() const {
  const QoxBodies bodies = GetOutputBodies();
  return bodies.empty() ? nullptr : bodies.front();
}

// Results come first, then rewritten bodies, then those of the interface; callers such as BodyOf
// take the front. Nulls and repeats are dropped: result A, rewritten B and consumed B give A, B.
QoxBodies QoxFeature::GetWrittenBodies() const {
  QoxBodies bodies = GetOutputBodies();
  AppendBodiesOf(GetStatesOfKind(EArgKind::kRewritten), bodies);
  if (const auto* type = GetInterface()) {
    type->GetTargetBodies(this, bodies);
    type->GetConsumedBodies(this, bodies);
  }
  std::erase_if(bodies, [](const auto& body) { return !body; });
  WyxSequentialSet<ZmoRef<QoxBody>> distinct;
  distinct.AddAll(bodies);
  return distinct.Elements();
}

void QoxFeature::PreDeleteNotify(QoxNodeSet& doomed) {
  if (const auto& fragment = GetFragment())
    doomed.AddAll(fragment.Peek()->GetImmediateKindOfSuccessors<QoxFFColor>(this));
}

void QoxFeature::GetDependencies(QoxDependencies& dependencies) const {
  QoxInstance::GetDependencies(dependencies);
  if (const auto* type = GetInterface()) type->GetExtraDependencies(this, &dependencies);
}

void QoxFeature::GetDependents(QoxDependencies& dependents) const {
  QoxInstance::GetDependents(dependents);
  // Added on top of the base class's dependents so that bodies inside a result set are reported as
  // well.
  dependents.AddAll(GetOutputBodies());
  if (const auto* type = GetInterface()) type->GetExtraDependents(this, &dependents);
}

void QoxFeature::Fields(ZmoFields& f) {
  f(revision_);
  // Upgrades only go forward, so a revision of 2301 fails the load here, while 2200 is read and
  // left to UpgradeFeatures.
  if (f.IsLoading() && revision_ > kQoxCurrentFeatureRevision)
    f.Fail(L"A feature was stored by a newer release.");
}
