/*
 * Describes the split feature to the platform: its template, its upgrade from older revisions, and
 * its answers about which bodies it touches. Those answers turn on the method. With the two-body
 * method the blank is consumed and the results are the targets; with the others the blank itself
 * is the target and nothing is consumed. The small helpers at the top hold that rule, so the
 * overrides stay in step with each other.
 */
#include "module/features/split/split.h"

#include "module/features/common/outside_references.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/split_enums.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxSplit;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2074;

// At version 11 or below, MatchPredecessors gives up before it looks at a single reference.
constexpr uint32_t kFirstPatternVersionWithMatching = 12;

constexpr FeatureTraits kTraits{
    .type_number = 533,
    .object_type = 0x5007400,
    .name = TvxMessage::kSplitName,
    .kind_code = 11,
    .upgrade = QoxSplitStateUpgrade,
    .flag9 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .flag21 = true,
    .flag29 = true,
};

// Ties the id and name to the builder by being constructed; nothing else here refers to it.
QoxTemplateFactory factory(g_guid, TvxMessage::kSplitName, QoxSplitTemplateBuilder);

// A feature without a method counts as not making two bodies. Callers that must tell those cases
// apart test kMethod themselves.
bool MakesTwoBodies(const ZmoRef<QoxFeature>& feature) {
  const auto method = feature->GetState<QoxSplitMethodEnum>(kMethod);
  return method && method->Get() == QoxSplitMethod::kBody;
}

void AppendBlank(const ZmoRef<QoxFeature>& feature, QoxBodies& bodies) {
  if (const auto blank = feature->GetState<QoxMatchedBody>(kBlank); blank && blank->GetBody())
    bodies.push_back(blank->GetBody());
}

// Empty unless the method makes two bodies, so a results set left from an earlier choice of method
// is ignored.
QoxBodies ResultsOf(const ZmoRef<QoxFeature>& feature) {
  const auto results = feature->GetState<QoxBodyStateSet>(kResults);
  return results && MakesTwoBodies(feature) ? results->GetBodies() : QoxBodies();
}

// Never overwrites: an instance that already has the attribute keeps the scheme it was given.
void KeepFirstScheme(QoxInstance* instance, uint32_t key, uint32_t version) {
  if (!instance->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    QoxTaggingSchemeVersionAttribute::SetVersionOf(instance, key, version);
}

}  // namespace

ZmoRef<QoxTemplate> QoxSplitTemplateBuilder(ZmoSegment* segment) {
  // The entries follow the order of State, because the states are read by those indices: the
  // rewritten matched body is the eighth entry, and kBlank is 7. Change both together.
  const std::vector args{
      QoxInputArg<QoxSplitMethodEnum>(TvxMessage::kSplitMethodName),
      QoxInputArg<QoxBool>(TvxMessage::kSplitAllFacesName),
      QoxInputArg<QoxFaceSet>(TvxMessage::kSplitFacesName),
      QoxInputArg<QoxSplitToolEnum>(TvxMessage::kSplitToolKindName),
      QoxInputArg<QoxWireSet>(TvxMessage::kSplitWiresName),
      QoxInputArg<QoxPlane>(TvxMessage::kSplitPlaneName),
      QoxInputArg<QoxBool>(TvxMessage::kSplitSideName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxInputArg<QoxBody>(),
      QoxResultArg<QoxBodyStateSet>(TvxMessage::kSplitResultsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kSplitName,
                                                                 .compute = SplitComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool QoxSplitStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kSplitBodyScheme1)
    return false;
  // Worked out before anything is edited, since KeepFirstScheme may add the very attribute that is
  // tested here.
  const bool changes = revision < TvxFeatureRevision::kBodySets ||
                       !instance->FindAttribute<QoxTaggingSchemeVersionAttribute>();
  if (revision < TvxFeatureRevision::kSplitSurfaces) instance->SetNullState(kSurface);
  // The scheme depends on the instance's age: a revision before kSplitFaceScheme1 gets 0, one from
  // there until kSplitFaceScheme2 gets 1, and one from there until kSplitFaceScheme3 gets 2.
  if (revision < TvxFeatureRevision::kSplitFaceScheme3)
    KeepFirstScheme(instance, kFaceTaggingKey,
                    revision < TvxFeatureRevision::kSplitFaceScheme1   ? 0
                    : revision < TvxFeatureRevision::kSplitFaceScheme2 ? 1
                                                                       : 2);
  if (revision < TvxFeatureRevision::kBodySets) {
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBlank);
    instance->SetNullState(kResults);
  }
  KeepFirstScheme(instance, kBodyTaggingKey, 0);
  return changes;
}

QoxFeatureInterfaceSplit::QoxFeatureInterfaceSplit() : QoxFeatureInterface(kTraits) {}

// Needs a method to be present, but not a tool kind: a missing kind counts like any kind other
// than a surface.
bool QoxFeatureInterfaceSplit::IsNonIntersectOperation(const Feature& feature) const {
  const auto kind = feature->GetState<QoxSplitToolEnum>(kToolKind);
  return feature->GetState<QoxSplitMethodEnum>(kMethod) && !MakesTwoBodies(feature) &&
         !(kind && kind->Get() == QoxSplitToolKind::kSurface);
}

// Without a method there are no targets at all. The loop needs no test of the method, as ResultsOf
// is empty when the blank is the target.
void QoxFeatureInterfaceSplit::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (!feature->GetState(kMethod)) return;
  if (!MakesTwoBodies(feature)) AppendBlank(feature, bodies);
  for (const auto& body : ResultsOf(feature)) bodies.push_back(body);
}

void QoxFeatureInterfaceSplit::GetInputBodies(const Feature& feature, Bodies& bodies) const {
  GetConsumedBodies(feature, bodies);
}

// A blank that is rewritten in place is not consumed. It is then reported by GetTargetBodies
// alone, and GetInputBodies, which relies on this method, adds nothing either.
void QoxFeatureInterfaceSplit::GetConsumedBodies(const Feature& feature, Bodies& bodies) const {
  if (MakesTwoBodies(feature)) AppendBlank(feature, bodies);
}

void QoxFeatureInterfaceSplit::GetExtraDependents(const Feature& feature,
                                                  QoxDependencies* dependents) const {
  dependents->AddAll(ResultsOf(feature));
}

bool QoxFeatureInterfaceSplit::MatchPredecessors(const Feature& feature,
                                                 const QoxNodeSet& candidates, uint32_t version,
                                                 PredecessorMatch& match) const {
  if (version < kFirstPatternVersionWithMatching) return false;
  auto ids = GetPredecessorBrepIds(feature);
  // Face references are dropped before the search, so that none of them can be taken as the first
  // match.
  std::erase_if(ids, ZmoIs<QoxFaceId>);
  return MatchFirstMadeOutside(feature, ids, candidates, match);
}
