#include "module/features/trim/trim.h"

#include "module/features/common/outside_references.h"
#include "module/features/trim/trim_states.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxTrim;
using namespace QoxFeatExtLib;

constexpr uint32_t kName = 0x600400C3;
constexpr uint32_t kToolKindName = 0x60390152;
constexpr uint32_t kSurfacesName = 0x60390153;
constexpr uint32_t kProfileName = 0x60390154;
constexpr uint32_t kPlaneName = 0x60390155;
constexpr uint32_t kFaceName = 0x6039015B;
constexpr uint32_t kBlankName = 0x60390156;
constexpr uint32_t kRegionsName = 0x60390157;
constexpr uint32_t kIcon = 2092;

constexpr FeatureTraits kTraits{
    .type_number = 542,
    .object_type = 0x5015900,
    .name = kName,
    .flag9 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .merged_face_dependency = true,
    .flag29 = true,
    .output = TypeOfBody::kSurface,
};

QoxTemplateFactory factory(g_guid, kName, TrimTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> TrimTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxTrimToolEnum>(kToolKindName),
      QoxInputArg<QoxBodyStateSet>(kSurfacesName),
      QoxInputArg<QoxWireSet>(kProfileName),
      QoxInputArg<QoxPlane>(kPlaneName),
      QoxInputArg<QoxMatchedFace>(kFaceName),
      QoxRewrittenArg<QoxBody>(kBlankName),
      QoxInputArg<QoxFaceRegionSelectionData>(kRegionsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{
          .guid = g_guid, .name = kName, .compute = TrimComputer, .icon = kIcon, .args = args});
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
