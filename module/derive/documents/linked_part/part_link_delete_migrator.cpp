// Turns each linked-part feature that a document of an early release holds into an ordinary base
// feature, and deletes its link: the link's server cannot be started here, and the body that the
// feature last had is all the part needs of it.
#include "module/derive/documents/linked_part/part_link.h"
#include "module/storage/migration_plan.h"
#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/imported_body.h"
#include "platform/model/templates/template_factory.h"

namespace {

// The states of a base feature.
enum BaseState { kGeometry, kResult };

class QoxPartLinkDeleteMigrator : public ZmoSegmentMigrator {
 public:
  QoxPartLinkDeleteMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxPartLinkDeleteMigrator")) {}

  // Every link of the context, where the release before converted the first alone and saved the
  // others as empty records.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    for (size_t i = 0; context && i < context->Objects(); ++i)
      if (const auto link = ZmoCast<QoxPartLink>(context->Object(i))) Convert(link);
  }

 private:
  static void Convert(const ZmoRef<QoxPartLink>& link) {
    const auto fragment = link->GetFragment();
    const auto feature =
        fragment ? fragment->GetImmediateKindOfSuccessor<QoxFeature>(link) : ZmoRef<QoxFeature>();
    const auto part = feature ? ZmoCast<QoxPart>(fragment->GetContainer()) : ZmoRef<QoxPart>();
    const auto base = ZmoTemplateMgr::GetTemplate(QoxImportedBody::g_guid);
    if (!feature || !part || !base) return;

    const auto geometry = Zmo::New<QoxBody>(part, part->GetFragment(), Gyx::BodyType::kSolid);
    geometry->SetModelerBody(CopyOfLastBody(feature));
    feature->RerouteTemplate(base);
    feature->SetState(kGeometry, geometry);
    // Each converted feature keeps its own result, which two of them in one part would otherwise
    // share in the part's solid.
    if (!feature->GetState<QoxBody>(kResult))
      feature->SetState(kResult, part->GetStoredSolidBody());
    if (!feature->FindAttribute<QoxRMMFeatureAttribute>())
      Zmo::New<QoxRMMFeatureAttribute>(feature, feature);
    if (!feature->FindAttribute<QoxBaseFeatureNamingAttribute>())
      Zmo::New<QoxBaseFeatureNamingAttribute>(feature, feature, false);
    Zmo::Destroy(link);
    fragment->DependencyChange(feature);
  }

  // The base feature starts from the body that the link last gave, so the part keeps its shape.
  static ObxBODY CopyOfLastBody(const ZmoRef<QoxFeature>& feature) {
    const auto last = feature->GetState<QoxBody>(kResult);
    const ObxBODY held = last ? last->GetModelerBody() : ObxBODY();
    ObxBODY copy;
    if (!held || !obx::copy_body(held, copy, obx::PartitionOf(held)).Succeeded()) return {};
    return copy;
  }
};

QoxPartLinkDeleteMigrator g_migrator;

}  // namespace
