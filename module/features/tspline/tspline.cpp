/*
 * Makes T-spline features, tells the host which bodies they yield, and brings stored ones of the
 * single-body layout to the present one. The template, the feature interface and the migrator all
 * go by g_guid and by the indexes kInput and kResult. A new feature gets its states in
 * CreateFeature, a migrated one in Migrate. Both then answer GetTargetBodies and
 * GetExtraDependents out of the one result set.
 */
#include "module/features/tspline/tspline.h"

#include "module/resources/message_ids.h"
#include "platform/base/resources.h"
#include "platform/kernel/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/bodies/tspline_input_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_set.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxTSplineFeature;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2070;

// The single-body layout of older releases.
enum OldState { kOldTSplineBody, kOldResult, kOldFlag };

constexpr FeatureTraits kTraits{
    .type_number = 550,
    .object_type = 0x5008800,
    .name = TvxMessage::kTsplineName,
    .kind_code = 1,
    .upgrade = QoxTSplineStateUpgrade,
    .flag16 = true,
    .flag17 = false,
    .category18 = 2,
    .non_intersect_operation = false,
    .feature_body = FeatureBodyType::kToolBody,
    .value30 = 15,
};

// Nothing below refers to this object or to the migrator after it: they are there for what their
// constructors do during static initialisation.
QoxTemplateFactory factory(g_guid, TvxMessage::kTsplineName, QoxTSplineTemplateBuilder);
QoxTSplineMultibodyFeatureMigrator migrator;

// A feature without a result set gives an empty list, so the callers' loops do nothing.
QoxBodies ResultBodiesOf(const QoxFeature& feature) {
  const auto results = feature.GetState<QoxBodyStateSet>(kResult);
  return results ? results->GetBodies() : QoxBodies();
}

}  // namespace

ZmoRef<QoxTemplate> QoxTSplineTemplateBuilder(ZmoSegment* segment) {
  // One slot for each state, indexed by the State enumerators: kResult is 1, so there are 2. A
  // state added after kResult needs this size to follow it.
  std::vector<QoxTemplateArg> args(kResult + 1);
  args[kInput] = QoxInputArg<QoxBody>();
  args[kResult] = QoxResultArg<QoxBodyStateSet>();
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kTsplineName,
                                                        .compute = QoxTSplineComputer,
                                                        .browser_rep = QoxTSplineBrowserRep,
                                                        .icon = kIcon,
                                                        .args = args});
}

QoxBrowserRep QoxTSplineBrowserRep(const ZmoRef<QoxInstance>&) {
  return {g_guid, Wyx::LoadWyxMessage(TvxMessage::kTsplineName)};
}

// No state of a stored T-spline feature changes.
bool QoxTSplineStateUpgrade(QoxInstance*, uint32_t, uint32_t* status) {
  *status = 0;
  return false;
}

QoxFeatureInterfaceTSplineFeature::QoxFeatureInterfaceTSplineFeature()
    : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceTSplineFeature::CreateFeature(const States& states, ZmoSegment* segment,
                                                      const ZmoRef<QoxFragment>& fragment, int32_t,
                                                      Feature& feature) const {
  // Cleared first, so null on return means that no template was found under g_guid. The states may
  // be fewer than the template's or hold nulls: a list of one sets kInput at most.
  feature = nullptr;
  const ZmoRef<QoxTemplate> of = ZmoTemplateMgr::GetTemplate(g_guid);
  if (!of) return;
  feature = Zmo::New<QoxFeature>(segment, fragment, of);
  for (const size_t index : {kInput, kResult})
    if (index < states.size() && states[index]) feature->SetState(index, states[index]);
}

void QoxFeatureInterfaceTSplineFeature::GetTargetBodies(const Feature& feature,
                                                        Bodies& bodies) const {
  for (const auto& body : ResultBodiesOf(*feature)) bodies.push_back(body);
}

void QoxFeatureInterfaceTSplineFeature::GetExtraDependents(const Feature& feature,
                                                           QoxDependencies* dependents) const {
  for (const auto& body : ResultBodiesOf(*feature)) dependents->Add(body);
}

QoxTSplineMultibodyFeatureMigrator::QoxTSplineMultibodyFeatureMigrator()
    : ZmoSegmentMigrator(kName) {}

void QoxTSplineMultibodyFeatureMigrator::Migrate(ZmoSegmentMigrationContextZmoRef* context) {
  for (size_t i = 0; i < context->Objects(); ++i) {
    const auto feature = ZmoCast<QoxFeature>(context->Object(i));
    if (!feature) continue;
    const auto old_body = feature->GetState<QoxBody>(kOldTSplineBody);
    if (!old_body || !old_body->IsTSpline()) continue;
    const ZmoRef<QoxFragment>& fragment = feature->GetFragment();

    // The copy is the new input's T-spline body: its first kernel body is also its own.
    const ObxBODY kernel = old_body->GetModelerBody();
    ObxBODY copy;
    // Copying comes before any change to the feature, so a failure can leave it whole. An old body
    // without a kernel body skips the copy and is still migrated.
    if (kernel && !obx::copy_body(kernel, copy, obx::PartitionOf(kernel)).Succeeded())
      continue;  // the feature stays in its old layout
    // All that is still wanted of the old states is fetched before old_body is destroyed; its node
    // id could not be read afterwards.
    const auto old_result = feature->GetState<QoxBody>(kOldResult);
    const auto old_flag = feature->GetState<QoxBool>(kOldFlag);
    const uint32_t node_id = old_body->GetNodeId();
    Zmo::Destroy(old_body);

    // Node ids are never reused: the new input has its own, and keeps the old one as the id of
    // its T-spline bodies.
    const auto input = Zmo::New<QoxTSplineInputBody>(feature, fragment);
    input->AddModelerBody(copy, node_id);
    if (old_flag) Zmo::Destroy(old_flag);

    if (const auto current = ZmoTemplateMgr::GetTemplate(g_guid)) feature->RerouteTemplate(current);
    auto naming = feature->FindAttribute<QoxBaseFeatureNamingAttribute>();
    if (!naming) naming = Zmo::New<QoxBaseFeatureNamingAttribute>(feature, feature);
    naming->SetNeedsTagging(false);  // the migrated bodies keep their names

    // Both layouts use indexes 0 and 1: 0 turns from the body into the input, 1 from one body into
    // a set. The old result is not destroyed but becomes the set's member.
    const auto results = Zmo::New<QoxBodyStateSet>(feature, fragment);
    if (old_result) results->SetBodies({old_result});
    feature->SetState(kInput, input);
    feature->SetState(kResult, results);
    // The new template ends at index 1, so index 2 is cleared; the flag it held was destroyed
    // above.
    feature->SetNullState(kOldFlag);
  }
}
