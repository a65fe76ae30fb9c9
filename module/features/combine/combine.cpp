/*
 * Defines the combine feature for the engine: its template, its traits and the bodies it reads,
 * changes and uses up. The compute and the queries look the four states up by the State indices.
 * The queries leave out what is missing, so a half-defined feature yields shorter lists instead of
 * an error. The upgrade pins older combines to the first tagging scheme.
 */
#include "module/features/combine/combine.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxCombine;
using namespace QoxFeatExtLib;

constexpr FeatureTraits kTraits{
    .type_number = 547,
    .object_type = 0x501C300,
    .name = TvxMessage::kCombineName,
    .upgrade = QoxCombineStateUpgrade,
    .flag16 = false,
    .feature_body = FeatureBodyType::kOtherBodies,
    .flag20 = false,
    .flag25 = true,
    .body_index = kBase,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kCombineName, QoxCombineTemplateBuilder);

// Appends without clearing, so that GetInputBodies can list the base first and the tools after it.
void AppendTools(const ZmoRef<QoxFeature>& feature, QoxBodies& bodies) {
  if (const auto tools = feature->GetState<QoxBodyStateSet>(kTools))
    for (const auto& tool : tools->GetBodies()) bodies.push_back(tool);
}

}  // namespace

ZmoRef<QoxTemplate> QoxCombineTemplateBuilder(ZmoSegment* segment) {
  // The order must match the State enum: kBase is 0 and so the first argument, kKeepTools is 3 and
  // the last.
  const std::vector args{
      QoxRewrittenArg<QoxMatchedBody>(TvxMessage::kCombineBaseName),
      QoxInputArg<QoxBodyStateSet>(TvxMessage::kCombineToolsName),
      QoxInputArg<QoxOperationEnum>(TvxMessage::kCombineOperationName),
      QoxInputArg<QoxBool>(TvxMessage::kCombineKeepToolsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kCombineName,
                                                                 .compute = QoxCombineComputer,
                                                                 .args = args});
}

bool QoxCombineStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kCombineTaggingScheme)
    return false;
  // A version that the combine already carries is left as it is, so a second upgrade adds no
  // second attribute.
  if (!instance->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, kToolNamesScheme,
                                               NamingVersion_R15(), MatchingVersion_R15());
  return true;
}

QoxFeatureInterfaceCombine::QoxFeatureInterfaceCombine() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceCombine::IsNonIntersectOperation(const Feature& feature) const {
  const auto operation = feature->GetState<QoxOperationEnum>(kOperation);
  // A feature without an operation counts as non-intersecting.
  return !operation || operation->Get() != QoxOperation::kIntersect;
}

void QoxFeatureInterfaceCombine::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto base = feature->GetState<QoxMatchedBody>(kBase)) bodies.push_back(base->GetBody());
}

void QoxFeatureInterfaceCombine::GetInputBodies(const Feature& feature, Bodies& bodies) const {
  GetTargetBodies(feature, bodies);
  AppendTools(feature, bodies);
}

void QoxFeatureInterfaceCombine::GetConsumedBodies(const Feature& feature, Bodies& bodies) const {
  const auto keep = feature->GetState<QoxBool>(kKeepTools);
  // Tools are used up only when the flag exists and is false. The base is not listed, since it
  // lives on as the result.
  if (keep && !keep->GetValue()) AppendTools(feature, bodies);
}
