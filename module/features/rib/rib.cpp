/*
 * Makes the rib known to the modeller and keeps its stored states up to date. The traits give the
 * feature interface the upgrade function and the index of the body state, and the factory ties the
 * GUID to RibTemplateBuilder, whose template names RibComputer as its compute. The State enum
 * links them: template, upgrade and body look-up reach a state by its index there. A new state
 * therefore needs a place in the enum, an argument in the template and a step in the upgrade.
 */
#include "module/features/rib/rib.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/sketches/point_set.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/termination_enum.h"
#include "platform/model/states/transform.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxRib;
using namespace QoxFeatExtLib;

// C++ wants these designators in the order in which FeatureTraits declares its members. The body
// index has to be the state that GetTargetBodies reads.
constexpr FeatureTraits kTraits{
    .type_number = 531,
    .object_type = 0x5007000,
    .name = TvxMessage::kRibName,
    .kind_code = 9,
    .upgrade = RibStateUpgrade,
    .flag7 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .solid_output = true,
    .flag25 = true,
    .body_index = kBody,
};

// A global object, so its constructor runs when the module is loaded, with no call from elsewhere
// in this file.
QoxTemplateFactory factory(g_guid, TvxMessage::kRibName, RibTemplateBuilder);

// Makes a new state on each call, so distance and width do not share one and can be changed apart.
ZmoRef<QoxState> OneCentimeter(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxReal>(fragment, fragment, 1.0, kQoxCentimeter);
}

}  // namespace

// The list is sized by kStateCount and filled by index, so the order of these lines is free. An
// enum value without a line here would keep an empty default argument.
ZmoRef<QoxTemplate> RibTemplateBuilder(ZmoSegment* segment) {
  std::vector<QoxTemplateArg> args(kStateCount);
  args[kClosedWires] = QoxInputArg<QoxWireSet>(TvxMessage::kRibProfileName);
  args[kOpenWires] = QoxInputArg<QoxWireSet>(TvxMessage::kRibProfileName);
  // Shares its name with kNormalToPlane below, so a text that shows just the name cannot tell the
  // two apart.
  args[kReverse] = QoxInputArg<QoxBool>(TvxMessage::kRibDirectionName);
  args[kDistance] = QoxInputArg<QoxReal>(TvxMessage::kRibDistanceName, OneCentimeter);
  args[kTermination] = QoxInputArg<QoxTerminationEnum>(TvxMessage::kRibTerminationName);
  args[kNormalToPlane] = QoxInputArg<QoxBool>(TvxMessage::kRibDirectionName);
  args[kWidth] = QoxInputArg<QoxReal>(0, OneCentimeter);
  args[kDirection] = QoxInputArg<QoxVector3>(TvxMessage::kRibDirectionVectorName);
  args[kBody] = QoxRewrittenArg<QoxMatchedBody>();
  args[kDimensions] = QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kRibDimensionsName);
  args[kExtendProfile] = QoxInputArg<QoxBool>();
  args[kTaper] = QoxInputArg<QoxReal>(TvxMessage::kRibTaperName);
  args[kHoldAtRoot] = QoxInputArg<QoxBool>(TvxMessage::kRibHoldAtRootName);
  args[kPostDraft] = QoxInputArg<QoxReal>(TvxMessage::kRibPostDraftName);
  args[kPostOffset] = QoxInputArg<QoxReal>(TvxMessage::kRibPostOffsetName);
  args[kPostDiameter] = QoxInputArg<QoxReal>(TvxMessage::kRibPostDiameterName);
  args[kPostCenters] = QoxInputArg<QoxPoint2dSet>(TvxMessage::kRibPostCentersName);
  args[kPostTransform] = QoxInputArg<QoxTransform>(TvxMessage::kRibPostTransformName);
  return Zmo::New<QoxPrimitiveTemplate>(
      segment,
      QoxTemplateInfo{
          .guid = g_guid, .name = TvxMessage::kRibName, .compute = RibComputer, .args = args});
}

// Each step has its own threshold, so one call can take an old feature through several. The guard
// stops at kRibPostTransform, which must therefore stay the latest of the revisions tested.
// Returns true when states were changed.
bool RibStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate() || revision >= TvxFeatureRevision::kRibPostTransform)
    return false;
  const ZmoRef<QoxFragment> fragment = instance->GetFragment();
  if (revision < TvxFeatureRevision::kRibExtendProfile)
    instance->SetState(kExtendProfile, Zmo::New<QoxBool>(fragment, fragment, false));
  // Null, not 0: whoever reads the taper of an upgraded feature must allow for its absence. The
  // post states below are treated the same way.
  if (revision < TvxFeatureRevision::kRibTaper) instance->SetNullState(kTaper);
  if (revision < TvxFeatureRevision::kBodySets && fragment &&
      ZmoIs<QoxPart>(fragment->GetContainer()))
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
  if (revision < TvxFeatureRevision::kRibRootControl)
    instance->SetState(kHoldAtRoot, Zmo::New<QoxBool>(fragment, fragment, false));
  if (revision < TvxFeatureRevision::kRibPosts)
    for (const State post : {kPostCenters, kPostDiameter, kPostOffset, kPostDraft})
      instance->SetNullState(post);
  // Needs no test of its own: the guard at the top has already let through only revisions before
  // this one.
  instance->SetState(kPostTransform,
                     Zmo::New<QoxTransform>(fragment, fragment, ZuGeMatrix3d::kIdentity));
  return true;
}

QoxFeatureInterfaceRib::QoxFeatureInterfaceRib() : QoxFeatureInterface(kTraits) {}

// Adds at most one body and keeps what the list already holds. A missing state, or a match that
// has no body, adds nothing.
void QoxFeatureInterfaceRib::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto matched = feature->GetState<QoxMatchedBody>(kBody);
  if (matched && matched->GetBody()) bodies.push_back(matched->GetBody());
}
