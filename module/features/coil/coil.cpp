/*
 * Declares the coil to the platform: the template with its inputs and results, the browser entry,
 * the upgrade of older instances and the answers to queries about operation and bodies. The State
 * enumerators index both the template's arguments and the feature's states, so the two have to
 * stay in step. The queries read the feature's states and change nothing, while the upgrade
 * rewrites states in place.
 */
#include "module/features/coil/coil.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

TVQO_DEFINE(QoxCoilTypeEnum, "{6C0E5B1D-7A34-4F0B-9E52-C41D8A7B30F6}");

namespace {

using namespace QoxCoil;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2084;

constexpr FeatureTraits kTraits{
    .type_number = 514,
    .object_type = 0x5005E00,
    .name = TvxMessage::kCoilName,
    .kind_code = 3,
    .upgrade = QoxCoilStateUpgrade,
    .feature_body = FeatureBodyType::kToolBody,
    .flag25 = true,
};

// Constructed during static initialization, which ties the guid to the builder before any coil is
// asked for.
QoxTemplateFactory factory(g_guid, TvxMessage::kCoilName, QoxCoilTemplateBuilder);

// A feature without an operation state reads as kNone. It then counts as a non-intersect operation
// and requires no participating body.
OperationEnum OperationOf(const ZmoRef<QoxFeature>& feature) {
  const auto operation = feature->GetState<QoxOperationEnum>(kOperation);
  return operation ? ConvertOperationEnumValue(operation->GetValue()) : OperationEnum::kNone;
}

}  // namespace

ZmoRef<QoxTemplate> QoxCoilTemplateBuilder(ZmoSegment* segment) {
  // Sized by kStateCount and filled by index, so a state added to the enum without a line here
  // would keep a default argument.
  std::vector<QoxTemplateArg> args(kStateCount);
  args[kOperation] = QoxInputArg<QoxOperationEnum>(TvxMessage::kCoilOperationName);
  args[kProfile] = QoxInputArg<QoxWireSet>(TvxMessage::kCoilProfileName);
  args[kAxis] = QoxInputArg<QoxLine3>(TvxMessage::kCoilAxisName);
  args[kReverseAxis] = QoxInputArg<QoxBool>(TvxMessage::kCoilReverseAxisName);
  args[kLeftHanded] = QoxInputArg<QoxBool>(TvxMessage::kCoilLeftHandedName);
  args[kType] = QoxInputArg<QoxCoilTypeEnum>(TvxMessage::kCoilTypeName);
  args[kPitch] = QoxInputArg<QoxReal>(TvxMessage::kCoilPitchName);
  args[kRevolutions] = QoxInputArg<QoxReal>(TvxMessage::kCoilRevolutionsName);
  args[kHeight] = QoxInputArg<QoxReal>(TvxMessage::kCoilHeightName);
  args[kTaper] = QoxInputArg<QoxReal>(TvxMessage::kCoilTaperName);
  args[kStartIsFlat] = QoxInputArg<QoxBool>(TvxMessage::kCoilStartIsFlatName);
  args[kStartTransition] = QoxInputArg<QoxReal>(TvxMessage::kCoilStartTransitionName);
  args[kStartFlat] = QoxInputArg<QoxReal>(TvxMessage::kCoilStartFlatName);
  args[kEndIsFlat] = QoxInputArg<QoxBool>(TvxMessage::kCoilEndIsFlatName);
  args[kEndTransition] = QoxInputArg<QoxReal>(TvxMessage::kCoilEndTransitionName);
  args[kEndFlat] = QoxInputArg<QoxReal>(TvxMessage::kCoilEndFlatName);
  // The base body and the body set are rewritten, because the computer changes the target that it
  // finds there. The surface body and the dimensions are results.
  args[kBaseBody] = QoxRewrittenArg<QoxBody>(TvxMessage::kCoilBodyName);
  args[kSurfaceBody] = QoxResultArg<QoxBody>();
  args[kDimensions] = QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kCoilDimensionsName);
  args[kBodies] = QoxRewrittenArg<QoxBodyStateSet>(TvxMessage::kCoilBodyName);
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kCoilName,
                                                                 .compute = QoxCoilComputer,
                                                                 .browser_rep = QoxCoilBrowserRep,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

QoxBrowserRep QoxCoilBrowserRep(const ZmoRef<QoxInstance>& instance) {
  // An instance that is no QoxFeature gets the solid guid. The name comes from the template either
  // way.
  const auto feature = ZmoCast<QoxFeature>(instance);
  return {feature && feature->IsSurfaceFeature() ? g_guidSrf : g_guid,
          instance->GetTemplate()->GetName()};
}

bool QoxCoilStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  // False tells that nothing was touched: the instance has no shared template, or its revision
  // already has body sets.
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kBodySets) return false;
  const ZmoRef<QoxFragment> fragment = instance->GetFragment();
  // An instance this old gets an empty surface body and its dimensions first, then goes on to the
  // body step below.
  if (revision < TvxFeatureRevision::kCoilSurfaces) {
    instance->SetNullState(kSurfaceBody);
    instance->SetState(kDimensions, Zmo::New<QoxFeatureDimInfoState>(fragment, fragment));
  }
  // Outside a part the base body stays where it is, and the computer falls back on it when there
  // is no body set.
  if (fragment && ZmoIs<QoxPart>(fragment->GetContainer()))
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBaseBody, kBodies);
  return true;
}

QoxFeatureInterfaceCoil::QoxFeatureInterfaceCoil() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceCoil::IsNonIntersectOperation(const Feature& feature) const {
  return OperationOf(feature) != OperationEnum::kIntersect;
}

OperationEnum QoxFeatureInterfaceCoil::GetFeatureOperation(const Feature& feature) const {
  return OperationOf(feature);
}

bool QoxFeatureInterfaceCoil::IsSolidOutput(const Feature& feature) const {
  return !feature->IsSurfaceFeature();
}

bool QoxFeatureInterfaceCoil::RequiresParticipatingBody(const Feature& feature, uint32_t,
                                                        bool& flag) const {
  flag = false;
  const OperationEnum operation = OperationOf(feature);
  // These two need material to work on; CheckSolidTarget in the computer refuses the same two when
  // the target is empty.
  return operation == OperationEnum::kCut || operation == OperationEnum::kIntersect;
}

// Appends to `bodies` without clearing it, and adds nothing when the state is missing or the set
// is empty. A solid coil reports the first member of its set.
void QoxFeatureInterfaceCoil::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (feature->IsSurfaceFeature()) {
    if (const auto surface = feature->GetState<QoxBody>(kSurfaceBody)) bodies.push_back(surface);
  } else if (const auto set = feature->GetState<QoxBodyStateSet>(kBodies)) {
    if (const QoxBodies members = set->GetBodies(); !members.empty()) bodies.push_back(members[0]);
  }
}

TypeOfBody QoxFeatureInterfaceCoil::TypeOfOutputBody(const Feature& feature) const {
  // Goes by whether the surface state is set. The upgrade leaves it null, so a coil upgraded that
  // way answers kAsInput.
  return feature->GetState<QoxBody>(kSurfaceBody) ? TypeOfBody::kSurface : TypeOfBody::kAsInput;
}

uint32_t QoxFeatureInterfaceCoil::GetBodyIndex(const Feature& feature) const {
  // A solid coil answers with the position of its body set among the states, which is 19 as the
  // enum stands.
  return TypeOfOutputBody(feature) == TypeOfBody::kSurface ? kNoBodyIndex : uint32_t{kBodies};
}
