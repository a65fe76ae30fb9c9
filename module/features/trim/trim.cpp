#include "module/features/trim/trim.h"

#include "module/features/common/outside_references.h"
#include "module/features/trim/trim_states.h"
#include "module/resources/message_ids.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxTrim;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2092;

constexpr FeatureTraits kTraits{
    .type_number = 542,
    .object_type = 0x5015900,
    .name = TvxMessage::kTrimName,
    .flag9 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .merged_face_dependency = true,
    .flag29 = true,
    .output = TypeOfBody::kSurface,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kTrimName, TrimTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> TrimTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxTrimToolEnum>(TvxMessage::kTrimToolKindName),
      QoxInputArg<QoxBodyStateSet>(TvxMessage::kTrimSurfacesName),
      QoxInputArg<QoxWireSet>(TvxMessage::kTrimProfileName),
      QoxInputArg<QoxPlane>(TvxMessage::kTrimPlaneName),
      QoxInputArg<QoxMatchedFace>(TvxMessage::kTrimFaceName),
      QoxRewrittenArg<QoxBody>(TvxMessage::kTrimBlankName),
      QoxInputArg<QoxFaceRegionSelectionData>(TvxMessage::kTrimRegionsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kTrimName,
                                                                 .compute = TrimComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

QoxFeatureInterfaceTrim::QoxFeatureInterfaceTrim() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceTrim::IsNonIntersectOperation(const Feature& feature) const {
  const auto kind = feature->GetState<QoxTrimToolEnum>(kToolKind);
  return !kind || kind->Get() != QoxTrimToolKind::kFace;
}

bool QoxFeatureInterfaceTrim::MatchPredecessors(const Feature& feature,
                                                const QoxNodeSet& candidates, uint32_t,
                                                PredecessorMatch&) const {
  const auto blank = feature->GetState<QoxBody>(kBlank);
  for (const auto& candidate : FeaturesIn(candidates))
    if (candidate->IsSurfaceFeature() && candidate->GetOutputBody() == blank) return false;
  return true;
}

void QoxFeatureInterfaceTrim::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto blank = feature->GetState<QoxBody>(kBlank)) bodies.push_back(blank);
}
