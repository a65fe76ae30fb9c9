/*
 * Describes the shell to the feature system and brings stored shells up to date. The factory
 * registers the template, whose arguments stand in the order of QoxShell::State and whose computer
 * is ShellComputer. The traits point to the upgrade and to kBodies as the state with the bodies.
 * Older shells kept one body in kSingleBody; the upgrade adds the states they lack and, within a
 * part, carries that body over to the set.
 */
#include "module/features/shell/shell.h"

#include "module/resources/message_ids.h"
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

constexpr uint32_t kIcon = 2067;

// In centimeters, so 2.5 mm.
constexpr double kDefaultThickness = 0.25;
// A percentage: ShellComputer multiplies it by 0.01, which makes it 0.1 of the thickness.
constexpr double kFirstApproxTolerance = 10.0;

constexpr FeatureTraits kTraits{
    .type_number = 532,
    .object_type = 0x5007200,
    .name = TvxMessage::kShellName,
    .kind_code = 10,
    .upgrade = QoxShellStateUpgrade,
    .non_intersect_operation = false,
    .flag29 = true,
    .body_index = kBodies,
    .multiple_bodies = true,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kShellName, QoxShellTemplateBuilder);

ZmoRef<QoxState> DefaultThickness(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxReal>(fragment, fragment, kDefaultThickness, kQoxCentimeter);
}

// ShellComputer refuses its inputs if one of these three states is missing, so they are added
// together.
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
  // Position is the state number: the rewritten QoxBody is fifth, as kSingleBody is 4, and the
  // rewritten body set is tenth, as kBodies is 9. Add new arguments at the end, along with their
  // enumerators.
  const std::vector args{
      QoxInputArg<QoxShellTypeEnum>(TvxMessage::kShellTypeName),
      QoxInputArg<QoxFaceSet>(TvxMessage::kShellRemovedFacesName),
      QoxInputArg<QoxThicknessOverrideSet>(TvxMessage::kShellOverridesName),
      QoxInputArg<QoxReal>(TvxMessage::kShellThicknessName, DefaultThickness),
      QoxRewrittenArg<QoxBody>(),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kShellDimensionsName),
      QoxInputArg<QoxReal>(TvxMessage::kShellApproxToleranceName),
      QoxInputArg<QoxApproxOffsetEnum>(TvxMessage::kShellApproxTypeName),
      QoxInputArg<QoxApproxOffsetComputeTypeEnum>(TvxMessage::kShellApproxComputeTypeName),
      QoxRewrittenArg<QoxBodyStateSet>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kShellName,
                                                                 .compute = ShellComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool QoxShellStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  // The tests below are reached only by shells older than body sets; a newer one is left
  // unchanged.
  if (revision >= TvxFeatureRevision::kBodySets) return false;
  if (instance->HasSharedTemplate()) {
    // Each block of states is added only to shells from before it, so that stored values are not
    // overwritten by defaults.
    if (revision < TvxFeatureRevision::kShellDimensions)
      instance->SetState(kDimensions, QoxDefault<QoxFeatureDimInfoState>(instance->GetFragment()));
    if (revision < TvxFeatureRevision::kShellApproximation) AddApproximationStates(*instance);
  }
  if (SvxPart::Of(ZmoRef<QoxInstance>(instance))) {
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kSingleBody, kBodies);
  } else {
    // With a null set, ShellComputer falls back on kSingleBody.
    instance->SetNullState(kBodies);
  }
  return true;
}

QoxFeatureInterfaceShell::QoxFeatureInterfaceShell() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceShell::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  // A null set adds nothing to the list.
  if (const auto hollowed = feature->GetState<QoxBodyStateSet>(kBodies))
    for (const auto& body : hollowed->GetBodies()) bodies.push_back(body);
}
