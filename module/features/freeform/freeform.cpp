/*
 * Describes the freeform feature to the host and leaves the copying of the body to
 * QoxVelormFreeformComputer, which the template names. A feature stored before the input features
 * existed is brought up to date in two parts: the upgrade nulls their slot, and the post-restore
 * hook queues the feature for the migrator that fills it. Both parts test the same revision and
 * have to stay in step.
 */
#include "module/features/freeform/freeform.h"

#include "module/features/freeform/input_features.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxVelormFreeform;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2094;

constexpr FeatureTraits kTraits{
    .type_number = 549,
    .object_type = 0x501E900,
    .name = TvxMessage::kFreeformName,
    .upgrade = QoxVelormFreeformStateUpgrade,
    .flag9 = true,
    .non_intersect_operation = false,
    .feature_body = FeatureBodyType::kToolBody,
    .value30 = 15,
    .output = TypeOfBody::kSolid,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kFreeformName, QoxVelormFreeformTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxVelormFreeformTemplateBuilder(ZmoSegment* segment) {
  // Sized by the last index plus one, 3 + 1 = 4 slots, and filled by index, so the order of the
  // assignments does not matter. A state added after kInputFeatures needs the size raised too.
  std::vector<QoxTemplateArg> args(kInputFeatures + 1);
  args[kResult] = QoxRewrittenArg<QoxMatchedBody>();
  args[kInput] = QoxInputArg<QoxBody>();
  args[kCallback] = QoxInputArg<QoxBool>();
  args[kInputFeatures] = QoxInputArg<QoxVelormFreeformInputFeaturesState>();
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kFreeformName,
                                                        .compute = QoxVelormFreeformComputer,
                                                        .browser_rep = QoxVelormFreeformBrowserRep,
                                                        .icon = kIcon,
                                                        .args = args});
}

QoxBrowserRep QoxVelormFreeformBrowserRep(const ZmoRef<QoxInstance>& instance) {
  return {g_guid, instance->GetTemplate()->GetName()};
}

bool QoxVelormFreeformStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kFreeformInputFeatures) return false;
  // The list itself is not built here; that is left to the migrator.
  instance->SetNullState(kInputFeatures);
  return true;
}

QoxFeatureInterfaceVelormFreeform::QoxFeatureInterfaceVelormFreeform()
    : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceVelormFreeform::FeaturePostRestoreMigrate(const Feature& feature,
                                                                  const ZmoMetaType*,
                                                                  uint32_t revision) const {
  if (revision >= TvxFeatureRevision::kFreeformInputFeatures) return;
  const auto* migrator = ZmoSegmentMigrator::Get(QoxVelormFreeformInputFeaturesMigrator::kName);
  // The feature is only queued; the search for its input features runs later, in Migrate. Without
  // a context nothing is queued and the slot is not filled.
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(feature), migrator))
    context->Add(feature);
}

// The feature comes back null when the template is not found, so a caller must test it. States
// left out or passed as null stay unset: a list of two sets kResult and kInput at most.
void QoxFeatureInterfaceVelormFreeform::CreateFeature(const States& states, ZmoSegment* segment,
                                                      const ZmoRef<QoxFragment>& fragment, int32_t,
                                                      Feature& feature) const {
  feature = nullptr;
  const ZmoRef<QoxTemplate> of = ZmoTemplateMgr::GetTemplate(g_guid);
  if (!of) return;
  feature = Zmo::New<QoxFeature>(segment, fragment, of);
  // The list of input features comes from the command that makes the feature.
  for (const size_t index : {kResult, kInput, kCallback})
    if (index < states.size() && states[index]) feature->SetState(index, states[index]);
}

// Appends to the list without clearing it, and passes over null bodies.
void QoxFeatureInterfaceVelormFreeform::GetTargetBodies(const Feature& feature,
                                                        Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kResult))
    for (const auto& body : matched->GetBodies())
      if (body) bodies.push_back(body);
}

// Answered for each feature, since the traits hold one fixed type, solid, and a freeform can also
// be a surface.
TypeOfBody QoxFeatureInterfaceVelormFreeform::TypeOfOutputBody(const Feature& feature) const {
  return feature->IsSurfaceFeature() ? TypeOfBody::kSurface : TypeOfBody::kSolid;
}
