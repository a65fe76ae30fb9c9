// The feature that carries one derived composite surface.
#include "module/derive/bodies/features/body_feature_run.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "module/storage/migration_plan.h"
#include "platform/derive/collector.h"
#include "platform/derive/collector_state.h"
#include "platform/derive/copier.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxFeatExtLib;

constexpr FeatureTraits kTraits{.type_number = 520,
                                .object_type = QoxDerivedFeatureInterface::kObjectType,
                                .name = TvxMessage::kCompositeBodyInitializerName,
                                .non_intersect_operation = false,
                                .feature_body = FeatureBodyType::kToolBody,
                                .output = TypeOfBody::kSurface};

WyxResult CompositeBodyInitializerComputer(QoxComputeContext* context, QoxStates& states) {
  BodyFeatureRun run(*context, states);
  if (run.IsLiveReducedMemory())
    QoxDerivedBodyUtil::CopierOf(run.Feature())->UpdateStructure(nullptr);
  if (!run.FetchSource()) return Wyx::kInputMissing;
  const auto input = ZmoCast<QoxMultiBody>(run.Cached());
  const auto output = ZmoCast<QoxMultiBody>(run.Target());
  if (!input || !output || run.IsAccumulating()) return {};

  std::vector<ScopedBody> copies;
  for (const ObxBODY& body : input->GetModelerBodies()) {
    ScopedBody& copy = copies.emplace_back();
    const WyxResult copied = obx::copy_body(body, *copy, obx::PartitionOfZmoSegmented(output));
    if (!copied.Succeeded()) return copied;
    QoxDerivedBodyUtil::PrependDeriveTag(run.OwnIdentifier().GetFeatureTag(), {}, *copy);
    if (run.IsLiveReducedMemory()) run.OfferSurrogate(*copy);
  }
  const std::vector<uint32_t> ids = input->GetWrapperNodeIds();
  for (size_t i = 0; i < copies.size(); ++i) output->AddModelerBody(copies[i].Release(), ids[i]);
  return {};
}

ZmoRef<QoxTemplate> CreateCompositeBodyInitializerTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = QoxCompositeBodyInitializer::g_guid,
                               .name = TvxMessage::kCompositeBodyInitializerName,
                               .compute = CompositeBodyInitializerComputer,
                               .icon = QoxDerivedFeatureInterface::kIcon,
                               .args = {QoxInputArg<QoxMultiBody>(), QoxResultArg<QoxMultiBody>(),
                                        QoxResultArg<QoxDerColState>()}});
}

QoxTemplateFactory g_factory(QoxCompositeBodyInitializer::g_guid,
                             TvxMessage::kCompositeBodyInitializerName,
                             CreateCompositeBodyInitializerTemplate);

// The derive that holds the node, directly or in the folder of an occurrence. Old documents may say
// so only by the node's place in the browser; the collectors on the way are then told.
ZmoRef<QoxDerivedCollector> AdoptingDeriveOf(const ZmoRef<QoxNode>& node) {
  auto holder = QoxBrowserCollector::CollectorOf(node);
  const bool is_held = !holder.IsNull();
  if (!is_held) holder = ZmoCast<QoxBrowserCollector>(QoxBrowserUtil::GetBrowserParent(node));
  if (!holder) return {};
  auto derive = ZmoCast<QoxDerivedCollector>(holder);
  if (!derive) derive = AdoptingDeriveOf(holder);
  if (derive && !is_held) holder->AddChild(node);
  return derive;
}

// Gives old features the state that names their derive.
class QoxDerCompSurfStateMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerCompSurfStateMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDerCompSurfStateMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto feature = ZmoCast<QoxFeature>(context->Object(i));
      if (!feature) continue;
      feature->SetState(
          QoxCompositeBodyInitializer::kCollectorState,
          Zmo::New<QoxDerColState>(feature, feature->GetFragment(), AdoptingDeriveOf(feature)));
    }
  }
};

QoxDerCompSurfStateMigrator g_migrator;

}  // namespace

QoxFeatureInterfaceCompositeBodyInitializer::QoxFeatureInterfaceCompositeBodyInitializer()
    : QoxDerivedFeatureInterface(kTraits) {}

void QoxFeatureInterfaceCompositeBodyInitializer::FeaturePostRestoreMigrate(
    const Feature& feature, const ZmoMetaType*, uint32_t revision) const {
  if (revision >= TvxFeatureRevision::kCompositeBodyCollectorState) return;
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(feature), &g_migrator))
    context->Add(feature);
}

void QoxFeatureInterfaceCompositeBodyInitializer::CreateFeature(const States& states, ZmoSegment*,
                                                                const ZmoRef<QoxFragment>& fragment,
                                                                int32_t, Feature& feature) const {
  feature =
      QoxDerivedBodyUtil::NewSurfaceFeature(QoxCompositeBodyInitializer::g_guid, states, fragment);
}
