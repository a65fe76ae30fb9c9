#include "module/features/shell/shell.h"

#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/offset_states.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/document_services.h"

namespace {

using namespace QoxShell;
using namespace QoxFeatExtLib;

constexpr uint32_t kName = 0x60040030;
constexpr uint32_t kTypeName = 0x60390031;
constexpr uint32_t kRemovedFacesName = 0x60390032;
constexpr uint32_t kOverridesName = 0x60390033;
constexpr uint32_t kThicknessName = 0x60390034;
constexpr uint32_t kDimensionsName = 0x603900FA;
constexpr uint32_t kApproxToleranceName = 0x60390167;
constexpr uint32_t kApproxTypeName = 0x60390168;
constexpr uint32_t kApproxComputeTypeName = 0x60390169;
constexpr uint32_t kIcon = 2067;

constexpr double kDefaultThickness = 0.25;
constexpr double kFirstApproxTolerance = 10.0;

constexpr FeatureTraits kTraits{
    .type_number = 532,
    .object_type = 0x5007200,
    .name = kName,
    .kind_code = 10,
    .upgrade = QoxShellStateUpgrade,
    .non_intersect_operation = false,
    .flag29 = true,
    .body_index = kBodies,
    .multiple_bodies = true,
};

QoxTemplateFactory factory(g_guid, kName, QoxShellTemplateBuilder);

ZmoRef<QoxState> DefaultThickness(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxReal>(fragment, fragment, kDefaultThickness, kQoxCentimeter);
}

void AddApproximationStates(QoxInstance& instance) {
  const auto& fragment = instance.GetFragment();
  const auto tolerance = Zmo::New<QoxReal>(fragment, fragment, kFirstApproxTolerance);
  tolerance->SetInternalParameter(true);
  instance.SetState(kApproxTolerance, tolerance);
  instance.SetState(kApproxType, QoxDefault<QoxApproxOffsetEnum, 0>(fragment));
  instance.SetState(kApproxComputeType, QoxDefault<QoxApproxOffsetComputeTypeEnum, 0>(fragment));
}

}  // namespace

ZmoRef<QoxTemplate> QoxShellTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxShellTypeEnum>(kTypeName),
      QoxInputArg<QoxFaceSet>(kRemovedFacesName),
      QoxInputArg<QoxThicknessOverrideSet>(kOverridesName),
      QoxInputArg<QoxReal>(kThicknessName, DefaultThickness),
      QoxRewrittenArg<QoxBody>(),
      QoxResultArg<QoxFeatureDimInfoState>(kDimensionsName),
      QoxInputArg<QoxReal>(kApproxToleranceName),
      QoxInputArg<QoxApproxOffsetEnum>(kApproxTypeName),
      QoxInputArg<QoxApproxOffsetComputeTypeEnum>(kApproxComputeTypeName),
      QoxRewrittenArg<QoxBodyStateSet>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{
          .guid = g_guid, .name = kName, .compute = ShellComputer, .icon = kIcon, .args = args});
}

bool QoxShellStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kBodySets) return false;
  if (instance->HasSharedTemplate()) {
    if (revision < TvxFeatureRevision::kShellDimensions)
      instance->SetState(kDimensions, QoxDefault<QoxFeatureDimInfoState>(instance->GetFragment()));
    if (revision < TvxFeatureRevision::kShellApproximation) AddApproximationStates(*instance);
  }
  if (SvxPart::Of(ZmoRef<QoxInstance>(instance))) {
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kSingleBody, kBodies);
  } else {
    instance->SetNullState(kBodies);
  }
  return true;
}

QoxFeatureInterfaceShell::QoxFeatureInterfaceShell() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceShell::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto hollowed = feature->GetState<QoxBodyStateSet>(kBodies))
    for (const auto& body : hollowed->GetBodies()) bodies.push_back(body);
}
