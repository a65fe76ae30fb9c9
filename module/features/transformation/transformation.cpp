#include "module/features/transformation/transformation.h"

#include "module/storage/feature_revisions.h"
#include "platform/base/resources.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/direct_edit.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxTransformation;
using namespace QoxFeatExtLib;

constexpr uint32_t kName = 0x600400DA;
constexpr uint32_t kBodiesName = 0x60390177;
constexpr uint32_t kTransformsName = 0x60390178;
constexpr uint32_t kDimensionsName = 0x60390187;

constexpr FeatureTraits kTraits{
    .type_number = 548,
    .object_type = 0x501C500,
    .name = kName,
    .upgrade = QoxTransformationStateUpgrade,
    .flag9 = true,
    .flag16 = false,
    .non_intersect_operation = false,
    .feature_body = FeatureBodyType::kInPlace,
    .flag25 = true,
    .valid_in_sheet_metal = true,
    .body_index = kBodies,
};

struct Appearance {
  WyxGUID kind;
  uint32_t name;
};

constexpr Appearance kDirectMove{QoxMoveFace::g_guidDirectMove, 0x60040105};
constexpr Appearance kDirectRotate{QoxMoveFace::g_guidDirectRotate, 0x60040106};
constexpr Appearance kDirectSnapToBed{g_guidDirectSnapToBed, 0x60040109};
constexpr Appearance kDirectScale{g_guidDirectScaleBody, 0x60040112};
constexpr Appearance kSnapToWalls{g_guidDirectSetPosition, 0x6004010A};
constexpr Appearance kRotateToWalls{g_guidDirectSetOrientation, 0x6004010B};

QoxTemplateFactory factory(g_guid, kName, QoxTransformationTemplateBuilder);

Appearance AppearanceOf(const QoxInstance& instance) {
  if (const auto direct = instance.FindAttribute<QoxDirectFeatureChildAttr>()) {
    using enum QoxDirectFeatureChildAttr::Kind;
    switch (direct->GetKind()) {
      case kMove:
        return kDirectMove;
      case kRotate:
        return kDirectRotate;
      case kSnapToBed:
        return kDirectSnapToBed;
      default:
        return kDirectScale;
    }
  }
  if (instance.FindAttribute<QoxSnapToWallsFeatureAttribute>()) return kSnapToWalls;
  if (instance.FindAttribute<QoxRotateToWallsFeatureAttribute>()) return kRotateToWalls;
  return {g_guid, kName};
}

QoxBrowserRep BrowserRep(const ZmoRef<QoxInstance>& instance) {
  const Appearance appearance = AppearanceOf(*instance.Peek());
  return {appearance.kind, Wyx::LoadWyxMessage(appearance.name)};
}

}  // namespace

ZmoRef<QoxTemplate> QoxTransformationTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxRewrittenArg<QoxBodyStateSet>(kBodiesName),
      QoxInputArg<QoxTransformSet>(kTransformsName),
      QoxResultArg<QoxFeatureDimInfoState>(kDimensionsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = kName,
                                                        .compute = QoxTransformationComputer,
                                                        .browser_rep = BrowserRep,
                                                        .args = args});
}

bool QoxTransformationStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kTransformationDimensions)
    return false;
  instance->SetState(kDimensions, QoxDefault<QoxFeatureDimInfoState>(instance->GetFragment()));
  return true;
}

QoxFeatureInterfaceTransformation::QoxFeatureInterfaceTransformation()
    : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceTransformation::GetTargetBodies(const Feature& feature,
                                                        Bodies& bodies) const {
  if (const auto moved = feature->GetState<QoxBodyStateSet>(kBodies))
    for (const auto& body : moved->GetBodies()) bodies.push_back(body);
}

bool QoxFeatureInterfaceTransformation::RequiresParticipatingBody(const Feature&, uint32_t,
                                                                  bool&) const {
  return false;
}
