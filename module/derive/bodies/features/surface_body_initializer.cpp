// The feature that carries one derived surface body. Its result is a body of its own, or a share
// of the composite that all the surfaces of a derived assembly make together.
#include "module/derive/bodies/features/body_feature_run.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/derive/collector.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxFeatExtLib;

constexpr uint32_t kMakesSurface = 1;

bool UpgradeSurfaceBodyInitializerStates(QoxInstance* instance, uint32_t revision,
                                         uint32_t* status) {
  *status = 0;
  const auto mark = instance->FindAttribute<QoxSurfaceFeatureAttr>();
  if (revision >= TvxFeatureRevision::kSurfaceBodyKind || !mark ||
      mark->GetKind() == kMakesSurface ||
      Zmo::SegmentOf(instance->GetTemplate()) != Zmo::TemplateSegment())
    return false;
  mark->SetKind(kMakesSurface);
  return true;
}

constexpr FeatureTraits kTraits{.type_number = 520,
                                .object_type = QoxDerivedFeatureInterface::kObjectType,
                                .name = TvxMessage::kSurfaceBodyInitializerName,
                                .kind_code = QoxDerivedFeatureInterface::kKindCode,
                                .upgrade = UpgradeSurfaceBodyInitializerStates,
                                .feature_body = FeatureBodyType::kToolBody,
                                .output = TypeOfBody::kSurface};

bool IsReducedMemoryWorkingBody(const QoxDerivedCollector* collector) {
  return collector && collector->Has(CollectorFlag::kReducedMemory) &&
         collector->Has(CollectorFlag::kWorkSurface);
}

WyxResult SurfaceBodyInitializerComputer(QoxComputeContext* context, QoxStates& states) {
  BodyFeatureRun run(*context, states);
  if (!run.Cached() || !run.Target() || !run.FetchSource()) return Wyx::kInputMissing;
  if (run.IsAccumulating()) return run.Accumulate(run.FullTag());

  const auto composite = ZmoCast<QoxMultiBody>(run.Target());
  if (run.Cached()->IsNull()) {
    // The rest of a composite is the work of other features.
    if (!composite) run.Target()->Clear();
    return {};
  }
  ScopedBody copy;
  if (WyxResult copied = run.CopyCached(copy); !copied.Succeeded()) return copied;
  QoxDerivedBodyUtil::PrependDeriveTag(run.OwnIdentifier().GetFeatureTag(), {}, *copy);
  if (!composite) {
    run.Target()->SetModelerBody(copy.Release());
    return {};
  }
  if (IsReducedMemoryWorkingBody(run.Collector())) run.OfferSurrogate(*copy);
  composite->AddModelerBody(copy.Release(), run.Cached()->GetNodeId());
  return {};
}

ZmoRef<QoxTemplate> CreateSurfaceBodyInitializerTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = QoxSurfaceBodyInitializer::g_guid,
                               .name = TvxMessage::kSurfaceBodyInitializerName,
                               .compute = SurfaceBodyInitializerComputer,
                               .icon = QoxDerivedFeatureInterface::kIcon,
                               .args = {QoxInputArg<QoxBody>(), QoxResultArg<QoxBody>()}});
}

QoxTemplateFactory g_factory(QoxSurfaceBodyInitializer::g_guid,
                             TvxMessage::kSurfaceBodyInitializerName,
                             CreateSurfaceBodyInitializerTemplate);

}  // namespace

QoxFeatureInterfaceSurfaceBodyInitializer::QoxFeatureInterfaceSurfaceBodyInitializer()
    : QoxDerivedFeatureInterface(kTraits) {}

void QoxFeatureInterfaceSurfaceBodyInitializer::CreateFeature(const States& states, ZmoSegment*,
                                                              const ZmoRef<QoxFragment>& fragment,
                                                              int32_t, Feature& feature) const {
  feature =
      QoxDerivedBodyUtil::NewSurfaceFeature(QoxSurfaceBodyInitializer::g_guid, states, fragment);
}
