#include "module/features/transformation/transformation.h"

#include "module/resources/message_ids.h"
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

constexpr FeatureTraits kTraits{
    .type_number = 548,
    .object_type = 0x501C500,
    .name = TvxMessage::kTransformationName,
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

constexpr Appearance kDirectMove{QoxMoveFace::g_guidDirectMove,
                                 TvxMessage::kTransformationDirectMoveName};
constexpr Appearance kDirectRotate{QoxMoveFace::g_guidDirectRotate,
                                   TvxMessage::kTransformationDirectRotateName};
constexpr Appearance kDirectSnapToBed{g_guidDirectSnapToBed,
                                      TvxMessage::kTransformationDirectSnapToBedName};
constexpr Appearance kDirectScale{g_guidDirectScaleBody,
                                  TvxMessage::kTransformationDirectScaleName};
constexpr Appearance kSnapToWalls{g_guidDirectSetPosition,
                                  TvxMessage::kTransformationSnapToWallsName};
constexpr Appearance kRotateToWalls{g_guidDirectSetOrientation,
                                    TvxMessage::kTransformationRotateToWallsName};

QoxTemplateFactory factory(g_guid, TvxMessage::kTransformationName,
                           QoxTransformationTemplateBuilder);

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
  return {g_guid, TvxMessage::kTransformationName};
}

QoxBrowserRep BrowserRep(const ZmoRef<QoxInstance>& instance) {
  const Appearance appearance = AppearanceOf(*instance.Peek());
  return {appearance.kind, Wyx::LoadWyxMessage(appearance.name)};
}

}  // namespace

ZmoRef<QoxTemplate> QoxTransformationTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxRewrittenArg<QoxBodyStateSet>(TvxMessage::kTransformationBodiesName),
      QoxInputArg<QoxTransformSet>(TvxMessage::kTransformationTransformsName),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kTransformationDimensionsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kTransformationName,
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
