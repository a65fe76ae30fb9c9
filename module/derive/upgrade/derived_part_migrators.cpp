// Migrators that bring derived parts of older releases into line once the whole document is
// loaded: the copier state of their body features, the map of a parameter copier of the first
// layout, the shared-state request, and the copiers that their derive no longer has.
#include "module/derive/bodies/body_collector.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/part/parameter_copier_packet.h"
#include "module/derive/parameters/parameter_copier.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/storage/migration_plan.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/instance.h"
#include "platform/model/documents/notification.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"

namespace {

bool IsBodyCopier(const ZmoRef<QoxNode>& node) {
  const auto feature = ZmoCast<QoxFeature>(node);
  return feature && feature->GetTemplateGUID() == QoxDerivedBodyCopier::g_guid;
}

// Each body feature of a derived part refers to its copier through a state of its own.
class QoxDPCStateMigrator : public ZmoSegmentMigrator {
 public:
  QoxDPCStateMigrator() : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDPCStateMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i)
      if (const auto part = ZmoCast<QoxDerivedPart>(context->Object(i))) GiveCopierStates(part);
  }

 private:
  static void GiveCopierStates(const ZmoRef<QoxDerivedPart>& part) {
    std::vector<ZmoRef<QoxFeature>> features;
    for (const auto& child : part->GetChildren()) {
      if (IsBodyCopier(child)) {
        features.push_back(ZmoCast<QoxFeature>(child));
      } else if (const auto folder = ZmoCast<QoxDerivedBodyCollector>(child)) {
        for (const auto& grandchild : folder->GetChildren())
          if (IsBodyCopier(grandchild)) features.push_back(ZmoCast<QoxFeature>(grandchild));
      }
    }
    for (const auto& feature : features) {
      if (feature->GetStates().size() <= QoxDerivedBodyCopier::kCopierState ||
          feature->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState))
        continue;
      if (const auto old = feature->GetState(QoxDerivedBodyCopier::kCopierState)) Zmo::Destroy(old);
      feature->SetState(QoxDerivedBodyCopier::kCopierState, Zmo::New<QoxDPCState>(part, part));
    }
  }
};

// The first layout keyed the parameters by source parameter; today they are keyed by node id.
class QoxDerivedParameterRemoveReferencesMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerivedParameterRemoveReferencesMigrator()
      : ZmoSegmentMigrator(
            QoxMigrationPlan::Traits(L"QoxDerivedParameterRemoveReferencesMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedParameterCopier>(context->Object(i));
      auto* packet = copier ? QoxDerivedParameterCopierPacket::Find(copier) : nullptr;
      if (!packet) continue;
      for (const auto& [source, derived] : packet->parameters)
        if (source) copier->AddParameter(source->GetNodeId(), derived);
      Zmo::DestroyPacket(packet);
    }
  }
};

// A derive whose source was told what to share before its release kept no record of it: unless
// its link relies on something that the source exports, its next compute tells the source again.
class QoxSharedStateDPMigrator : public ZmoSegmentMigrator {
 public:
  QoxSharedStateDPMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxSharedStateDPMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i));
      const auto definition = copier ? copier->GetCompDef() : nullptr;
      const auto part = definition ? copier->GetDerivedPart() : nullptr;
      if (!part || !part->Has(CollectorFlag::kSourceDriven)) continue;
      const auto instance = definition->GetNlxInstance();
      if (!instance || !instance->ReliesOnExports()) part->SetSharedStateSetup(true);
    }
  }
};

// Copiers left without a derived part, by the release that wrote them or by their upgrade.
class QoxOrphanedDPMigrator : public ZmoSegmentMigrator {
 public:
  QoxOrphanedDPMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxOrphanedDPMigrator")) {}

  // What the deletion rearranges is part of the load, not news for the links.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    const NlxNotificationPreventer quiet(true);
    QoxNodeSet orphans;
    for (size_t i = 0; context && i < context->Objects(); ++i)
      if (const auto copier = ZmoCast<QoxDerivedPartCopier>(context->Object(i)))
        if (!copier->GetDerivedPart()) orphans.Add(copier);
    if (!orphans.empty()) QoxFeatureUtil::DeleteNodes(orphans);
  }
};

QoxDPCStateMigrator g_copier_states;
QoxDerivedParameterRemoveReferencesMigrator g_parameter_maps;
QoxSharedStateDPMigrator g_shared_states;
QoxOrphanedDPMigrator g_orphans;

}  // namespace
