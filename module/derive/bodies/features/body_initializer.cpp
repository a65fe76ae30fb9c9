// The tagging feature. Names made in the source could clash with those made in the part, or with
// those of another derive of the same source; behind its tag they cannot.
#include "module/derive/bodies/features/body_feature_run.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/bodies/features/initializer_replacement.h"
#include "module/derive/documents/derived_part.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "module/storage/migration_plan.h"
#include "platform/derive/collector.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/body_manager_util.h"
#include "platform/services/derived_part_service.h"

namespace {

using namespace QoxFeatExtLib;

bool UpgradeBodyInitializerStates(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kBodyInitializerOneState || instance->GetStates().empty() ||
      Zmo::SegmentOf(instance->GetTemplate()) != Zmo::TemplateSegment())
    return false;
  const auto first = instance->GetState(QoxBodyInitializer::kBodies);
  instance->ClearAllStates();
  instance->SetState(QoxBodyInitializer::kBodies, first);
  return true;
}

constexpr FeatureTraits kTraits{.type_number = 518,
                                .object_type = QoxDerivedFeatureInterface::kObjectType,
                                .name = TvxMessage::kBodyInitializerName,
                                .kind_code = QoxDerivedFeatureInterface::kKindCode,
                                .upgrade = UpgradeBodyInitializerStates,
                                .feature_body = FeatureBodyType::kToolBody,
                                .displays_under_body = false,
                                .output = TypeOfBody::kSolid};

QoxBodies ListedIn(const QoxStates& states) {
  const auto listed = states.At<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
  return listed ? listed.Peek()->GetBodies() : QoxBodies();
}

WyxResult BodyInitializerComputer(QoxComputeContext* context, QoxStates& states) {
  const QoxBodies bodies = ListedIn(states);
  if (bodies.empty()) return {};
  const BodyFeatureRun run(*context, {});
  // The body features have tagged what they handed over.
  if (auto* accumulator = context->GetAttribute<QoxComputeContextBodyAccumulatorAttribute>()) {
    accumulator->PushData({{}, QoxOperation::kJoin, run.Feature()});
    return {};
  }
  const FqxFeatureTag tag = run.OwnIdentifier().GetFeatureTag();
  for (const auto& body : bodies)
    if (const ObxBODY held = body.Peek()->GetModelerBody())
      QoxDerivedBodyUtil::PrependDeriveTag(tag, tag, held);
  return {};
}

ZmoRef<QoxTemplate> CreateBodyInitializerTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = QoxBodyInitializer::g_guid,
                               .name = TvxMessage::kBodyInitializerName,
                               .compute = BodyInitializerComputer,
                               .icon = QoxDerivedFeatureInterface::kIcon,
                               .args = {QoxRewrittenArg<QoxBodyStateSet>()}});
}

QoxTemplateFactory g_factory(QoxBodyInitializer::g_guid, TvxMessage::kBodyInitializerName,
                             CreateBodyInitializerTemplate);

// Before parts held several bodies, a body initializer started the part's one solid from the
// derived body. Now it lists the bodies that it starts: the part's solid.
class QoxChangeBodyInitiallizerStatesForMultiBody : public ZmoSegmentMigrator {
 public:
  QoxChangeBodyInitiallizerStatesForMultiBody()
      : ZmoSegmentMigrator(
            QoxMigrationPlan::Traits(L"QoxChangeBodyInitiallizerStatesForMultiBody")) {}

  // Every one of them, where the release before took only the first: a part that holds two
  // derives would have kept the second in the old layout, which nothing computes any more.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto feature = ZmoCast<QoxFeature>(context->Object(i));
      if (feature && feature->GetTemplateGUID() == QoxBodyInitializer::g_guid) Upgrade(feature);
    }
  }

 private:
  static void Upgrade(const ZmoRef<QoxFeature>& feature) {
    // A derive whose link is broken updates its bodies no more: only a derived-body feature of
    // today keeps the one that the initializer held.
    const auto* derives = SvxDerivedPartUtil::Get();
    const auto derive = derives ? derives->FindDerivedPart(feature) : nullptr;
    if (derive && derive->IsLinkBroken() && !feature->GetStates().empty())
      (void)QoxDerivedBodyUtil::ReplaceBodyInitializer(
          feature, feature->GetState<QoxBody>(QoxBodyInitializer::kBodies),
          ZmoCast<QoxDerivedPart>(derive));

    const auto fragment = feature->GetFragment();
    const auto part = fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
    if (!part) return;
    const auto solid = part->GetStoredSolidBody();
    feature->ClearAllStates();
    feature->SetState(
        QoxBodyInitializer::kBodies,
        Zmo::New<QoxBodyStateSet>(feature, fragment, QoxBodies{ZmoRef<QoxBody>(solid)}));
    if (auto* bodies = SvxBodyManagerUtil::Get()) bodies->RecordFeature(feature);
    feature->MakeDefaultBrowserLabel();
    fragment->DependencyChange(feature);
  }
};

QoxChangeBodyInitiallizerStatesForMultiBody g_migrator;

}  // namespace

QoxFeatureInterfaceBodyInitializer::QoxFeatureInterfaceBodyInitializer()
    : QoxDerivedFeatureInterface(kTraits) {}

void QoxFeatureInterfaceBodyInitializer::FeaturePostRestoreMigrate(const Feature& feature,
                                                                   const ZmoMetaType* stored_type,
                                                                   uint32_t revision) const {
  if (revision >= TvxFeatureRevision::kBodyInitializerOneState) return;
  // Its step is the revision that gathered the bodies into sets.
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(feature), stored_type,
                                                         TvxFeatureRevision::kBodySets))
    context->Add(feature);
}

void QoxFeatureInterfaceBodyInitializer::GetTargetBodies(const Feature& feature,
                                                         Bodies& bodies) const {
  const QoxBodies listed = ListedIn(feature.Peek()->GetStates());
  bodies.insert(bodies.end(), listed.begin(), listed.end());
}
