/*
 * Defines the thicken feature: its template, the upgrade of stored states from older revisions,
 * and the interface that answers questions about its bodies and operation. The template names
 * ThickenComputer as its compute function, and kTraits hands the upgrade function to the base
 * interface. Most answers are read from the feature's states at the time of the call, above all
 * from kOperation, whose absence each caller handles in its own way.
 */
#include "module/features/thicken/thicken.h"

#include "module/features/common/outside_references.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/base/resources.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/features/offset_states.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"
#include "platform/services/document_services.h"

namespace {

using namespace QoxThicken;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2087;

// The key under which the first releases kept the scheme.
constexpr uint32_t kLegacyTaggingKey = 2;
// Used only by the upgrade, for features stored before they had an approximation tolerance.
constexpr double kFirstApproxTolerance = 10.0;

constexpr FeatureTraits kTraits{
    .type_number = 537,
    .object_type = 0x5010E00,
    .name = TvxMessage::kThickenName,
    .kind_code = 16,
    .upgrade = ThickenStateUpgrade,
    .flag9 = true,
    .flag16 = false,
    .flag21 = true,
    .merged_face_dependency = true,
    .flag29 = true,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kThickenName, ThickenTemplateBuilder);

// An empty result means the state is missing. Callers may compare it directly with an operation,
// since an empty optional equals none of them.
std::optional<QoxOperation> OperationOf(const ZmoRef<QoxFeature>& feature) {
  const auto operation = feature->GetState<QoxOperationEnum>(kOperation);
  return operation ? std::optional(operation->Get()) : std::nullopt;
}

bool MakesSurface(const ZmoRef<QoxFeature>& feature) {
  return OperationOf(feature) == QoxOperation::kSurface;
}

QoxBrowserRep BrowserRep(const ZmoRef<QoxInstance>& instance) {
  const auto feature = ZmoCast<QoxFeature>(instance);
  // The direct attribute is tested before the surface case, so a feature with both is shown as a
  // direct thicken. An instance that is not a QoxFeature falls through to the template's own name.
  if (feature && feature->FindAttribute<QoxDirectFeatureChildAttr>())
    return {g_guidDirectThicken, Wyx::LoadWyxMessage(TvxMessage::kThickenDirectThickenName)};
  if (feature && feature->IsSurfaceFeature())
    return {g_guidOffsetSurface, Wyx::LoadWyxMessage(TvxMessage::kThickenOffsetSurfaceName)};
  return {g_guid, instance->GetTemplate()->GetName()};
}

// A scheme whose version is not known yet becomes `version`; a feature without any gets one.
void SetUnknownScheme(QoxInstance* instance, uint32_t version, uint32_t naming, uint32_t matching) {
  const auto scheme = instance->FindAttribute<QoxTaggingSchemeVersionAttribute>();
  if (!scheme) {
    // naming and matching are used only when the attribute is created; an existing one has just
    // its version number changed.
    Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, version, naming,
                                               matching);
  } else if (scheme->GetVersionNumber(kTaggingKey) ==
             QoxTaggingSchemeVersionAttribute::kUnknownVersion) {
    scheme->SetVersionNumber(kTaggingKey, version);
  }
}

// The steps that apply only to features of the shared template.
void UpgradeSharedStates(QoxInstance* instance, uint32_t revision) {
  const auto& fragment = instance->GetFragment();
  // With no output body and vertical faces false, GetTargetBodies finds no target for a surface
  // feature upgraded here.
  if (revision < TvxFeatureRevision::kThickenOutputBody) {
    instance->SetNullState(kOutput);
    instance->SetState(kVerticalFaces, QoxDefault<QoxBool, false>(fragment));
  }
  if (revision < TvxFeatureRevision::kThickenTaggingScheme &&
      !instance->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 0);
  if (revision < TvxFeatureRevision::kThickenOwnTaggingKey) {
    // A feature given its attribute by the step above comes through this branch and keeps version
    // 0; it does not get the 1 below. For a stored attribute, only a legacy version of 0 is moved
    // to the new key, and other values stay under the old one.
    if (const auto scheme = instance->FindAttribute<QoxTaggingSchemeVersionAttribute>()) {
      if (scheme->GetVersionNumber(kLegacyTaggingKey) == 0) {
        scheme->SetVersionNumber(kTaggingKey, 0);
        scheme->RemoveVersionNumber(kLegacyTaggingKey);
      }
    } else {
      Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 1);
    }
  }
  if (revision < TvxFeatureRevision::kThickenApproximation) {
    // The default tolerance is made as a parameter of its own in the instance's fragment and
    // marked internal before it is stored.
    const auto tolerance = Zmo::New<QoxReal>(fragment, fragment, kFirstApproxTolerance);
    tolerance->SetInternalParameter(true);
    instance->SetState(kApproxTolerance, tolerance);
    instance->SetState(kApproxType, QoxDefault<QoxApproxOffsetEnum, 0>(fragment));
    instance->SetState(kApproxComputeType, QoxDefault<QoxApproxOffsetComputeTypeEnum, 0>(fragment));
  }
  // The order of these two steps matters. A feature that passes both checks with an unknown
  // version gets 2 here; the next step then finds a known version and leaves it at 2. Swapped, it
  // would end up with 3.
  if (revision < TvxFeatureRevision::kThickenTaggingScheme2)
    SetUnknownScheme(instance, 2, NamingVersion_R15(), MatchingVersion_R15());
  if (revision < TvxFeatureRevision::kThickenTaggingScheme3)
    SetUnknownScheme(instance, 3, NamingVersion_R16(), MatchingVersion_R16());
}

}  // namespace

ZmoRef<QoxTemplate> ThickenTemplateBuilder(ZmoSegment* segment) {
  // The states that ThickenStateUpgrade fills in or nulls for older features belong to the later
  // arguments, from vertical faces on. An argument added here needs a step there as well, or
  // stored features will lack its state.
  const std::vector args{
      QoxInputArg<QoxThicknessOverrideSet>(TvxMessage::kThickenOverridesName),
      QoxInputArg<QoxOperationEnum>(TvxMessage::kThickenOperationName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenReverseName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenTwoWayName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenAutoFaceChainName),
      QoxInputArg<QoxBody>(TvxMessage::kThickenQuiltName),
      QoxInputArg<QoxReal>(TvxMessage::kThickenQuiltDistanceName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenQuiltModeName),
      QoxRewrittenArg<QoxBody>(),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kThickenDimensionsName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenVerticalFacesName),
      QoxResultArg<QoxBody>(),
      QoxInputArg<QoxReal>(TvxMessage::kThickenApproxToleranceName),
      QoxInputArg<QoxApproxOffsetEnum>(TvxMessage::kThickenApproxTypeName),
      QoxInputArg<QoxApproxOffsetComputeTypeEnum>(TvxMessage::kThickenApproxComputeTypeName),
      QoxRewrittenArg<QoxBodyStateSet>(),
      QoxInputArg<QoxBool>(TvxMessage::kThickenAutoBlendName),
      QoxInputArg<QoxBool>(TvxMessage::kThickenReblendName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kThickenName,
                                                                 .compute = ThickenComputer,
                                                                 .browser_rep = BrowserRep,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

// Brings a stored feature up to the present set of states and returns true if it was changed.
// Steps run from oldest to newest, each guarded by the revision that brought its states in, so a
// feature gets just the ones it lacks.
bool ThickenStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kThickenReblend) return false;
  const auto& fragment = instance->GetFragment();
  // Instances with a template of their own skip these steps but still go through the ones below.
  if (instance->HasSharedTemplate()) UpgradeSharedStates(instance, revision);
  if (revision < TvxFeatureRevision::kBodySets) {
    // Only a feature that changes bodies, and sits in a part, has its single kBlank body turned
    // into the body set. A surface feature, or one outside a part, gets a null set;
    // GetTargetBodies then reads no bodies from it.
    const auto operation = instance->GetState<QoxOperationEnum>(kOperation);
    if (operation && operation->Get() == QoxOperation::kSurface) {
      instance->SetNullState(kBodies);
    } else if (SvxPart::Of(ZmoRef<QoxInstance>(instance))) {
      QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBlank, kBodies);
    } else {
      instance->SetNullState(kBodies);
    }
  }
  if (revision < TvxFeatureRevision::kThickenAutoBlend)
    instance->SetState(kAutoBlend, QoxDefault<QoxBool, false>(fragment));
  // Needs no check of its own: the early return has already let go of features at kThickenReblend
  // or later.
  instance->SetState(kReblend, QoxDefault<QoxBool, false>(fragment));
  return true;
}

QoxFeatureInterfaceThicken::QoxFeatureInterfaceThicken() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceThicken::HasInputBodies(const Feature& feature, QoxNodeSet* bodies) const {
  // The quilt state comes first. Without it, the first predecessor body flagged as a work surface
  // counts as the input, and later ones are not looked at. bodies may be null when the caller
  // wants only the yes or no.
  ZmoRef<QoxBody> input = feature->GetState<QoxBody>(kQuilt);
  if (!input)
    for (const auto& id : GetPredecessorBrepIds(feature))
      if (id->GetBody() && id->GetBody()->IsFlagOn(kQoxWorkSurfaceFlag)) {
        input = id->GetBody();
        break;
      }
  if (input && bodies) bodies->Add(input);
  return input != nullptr;
}

bool QoxFeatureInterfaceThicken::IsNonIntersectOperation(const Feature& feature) const {
  // A feature without an operation state counts as non-intersecting, because an empty optional
  // differs from kIntersect.
  return feature->IsSurfaceFeature() || OperationOf(feature) != QoxOperation::kIntersect;
}

FeatureBodyType QoxFeatureInterfaceThicken::TypeOfFeatureBody(const Feature& feature, bool) const {
  return feature->IsSurfaceFeature() ? FeatureBodyType::kOtherBodies : FeatureBodyType::kInPlace;
}

// Returns true only when no candidate made what this thicken is built from: neither an immediate
// dependency of the quilt nor a feature behind one of its predecessor breps. One hit is enough to
// return false, and surface features are refused outright.
bool QoxFeatureInterfaceThicken::MatchPredecessors(const Feature& feature,
                                                   const QoxNodeSet& candidates, uint32_t,
                                                   PredecessorMatch&) const {
  if (feature->IsSurfaceFeature()) return false;
  const auto features = FeaturesIn(candidates);
  const auto is_candidate = [&](const ZmoRefBase& node) {
    return std::ranges::any_of(features, [&](const auto& f) { return f == node; });
  };
  if (const auto quilt = feature->GetState<QoxBody>(kQuilt))
    for (const auto& node : quilt->GetFragment()->GetImmediateDependencies(quilt))
      if (is_candidate(node)) return false;
  for (const auto& id : GetPredecessorBrepIds(feature))
    for (const auto& maker : GetPredecessorFeatures(id))
      if (is_candidate(maker)) return false;
  return true;
}

OperationEnum QoxFeatureInterfaceThicken::GetFeatureOperation(const Feature& feature) const {
  // The operation is converted through its number, so the values of QoxOperation must stay in step
  // with what ConvertOperationEnumValue expects.
  const auto operation = OperationOf(feature);
  return operation ? ConvertOperationEnumValue(static_cast<int32_t>(*operation))
                   : OperationEnum::kNone;
}

bool QoxFeatureInterfaceThicken::IsSolidOutput(const Feature& feature) const {
  // A direct thicken is not reported as solid output even when it is no surface feature.
  return !feature->IsSurfaceFeature() && !feature->FindAttribute<QoxDirectFeatureChildAttr>();
}

// Appends to bodies without clearing it, and adds nothing when a state it needs is missing.
void QoxFeatureInterfaceThicken::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto operation = OperationOf(feature);
  if (!operation) return;
  if (*operation == QoxOperation::kSurface) {
    const auto into_blank = feature->GetState<QoxBool>(kVerticalFaces);
    if (!into_blank) return;
    // A surface goes into the blank when vertical faces are on, and otherwise into the chosen
    // output body.
    const auto body = feature->GetState<QoxBody>(into_blank->GetValue() ? kBlank : kOutput);
    if (body) bodies.push_back(body);
    return;
  }
  const auto set = feature->GetState<QoxBodyStateSet>(kBodies);
  if (!set) return;
  const bool takes_one = *operation == QoxOperation::kNewBody || *operation == QoxOperation::kJoin;
  for (const auto& body : set->GetBodies()) {
    if (body) bodies.push_back(body);
    // The loop stops after the first entry even if that entry is null. With a set of A and B,
    // kJoin gives A and kCut gives both; with null and B, kJoin gives nothing.
    if (takes_one) break;
  }
}

TypeOfBody QoxFeatureInterfaceThicken::TypeOfOutputBody(const Feature& feature) const {
  const auto operation = OperationOf(feature);
  // A missing operation is reported as solid, while any operation other than kSurface takes its
  // type from the input.
  if (!operation) return TypeOfBody::kSolid;
  return *operation == QoxOperation::kSurface ? TypeOfBody::kSurface : TypeOfBody::kAsInput;
}

uint32_t QoxFeatureInterfaceThicken::GetBodyIndex(const Feature& feature) const {
  // This goes by the stored operation and not by IsSurfaceFeature; a feature with no operation
  // gets kBodies.
  return MakesSurface(feature) ? kNoBodyIndex : uint32_t{kBodies};
}

bool QoxFeatureInterfaceThicken::MultipleBodiesAllowed(const Feature& feature) const {
  // A missing operation matches neither value, so the answer is then false. The two operations
  // named here are also ones for which GetTargetBodies returns the whole set.
  const auto operation = OperationOf(feature);
  return operation == QoxOperation::kCut || operation == QoxOperation::kIntersect;
}
