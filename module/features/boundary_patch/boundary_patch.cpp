/*
 * Describes the two boundary patch features to the modeler: their traits, their templates, the
 * upgrade of older instances and the lookup of their result bodies. The factories tie a GUID to a
 * template builder, the template names the compute function, and the traits name the upgrade
 * function. All of them address an instance's states by the State enumerators, so a change to
 * those enums affects the templates, the computes, the upgrades and GetTargetBodies together.
 */
#include "module/features/boundary_patch/boundary_patch.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/body.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2088;

// The key that an older release may have left without a version. That it is not the feature's own
// key is how those releases stored it.
constexpr uint32_t kOlderReleaseKey = 1;

constexpr FeatureTraits kTraits{
    .type_number = 540,
    .object_type = 0x5013300,
    .name = TvxMessage::kBoundaryPatchName,
    .kind_code = 34,
    .upgrade = QoxBoundaryPatchStateUpgrade,
    .flag16 = false,
    .feature_body = FeatureBodyType::kOtherBodies,
    .output = TypeOfBody::kSurface,
};

// Starts from a copy of the flat patch's traits and replaces four fields; the object type, the
// body kinds and the flag stay common, and a change to them in kTraits reaches both features.
constexpr FeatureTraits Traits3d() {
  FeatureTraits traits = kTraits;
  traits.type_number = 543;
  traits.name = TvxMessage::kBoundaryPatch3dName;
  traits.kind_code = 0;
  traits.upgrade = QoxBoundaryPatch3dStateUpgrade;
  return traits;
}

// Constructed during static initialization, which is what makes the template builders known
// without a call from elsewhere.
QoxTemplateFactory factory(QoxBoundaryPatch::g_guid, TvxMessage::kBoundaryPatchName,
                           QoxBoundaryPatchTemplateBuilder);
QoxTemplateFactory factory3d(QoxBoundaryPatch3d::g_guid, TvxMessage::kBoundaryPatch3dName,
                             QoxBoundaryPatch3dTemplateBuilder);

void AppendBodyState(const ZmoRef<QoxFeature>& feature, size_t index,
                     QoxFeatureInterface::Bodies& bodies) {
  // A state that yields no body is skipped, so the list receives no null entry.
  if (const auto body = feature->GetState<QoxBody>(index)) bodies.push_back(body);
}

}  // namespace

ZmoRef<QoxTemplate> QoxBoundaryPatchTemplateBuilder(ZmoSegment* segment) {
  using namespace QoxBoundaryPatch;
  // Sized by the last enumerator: kBody is 1, so there are two arguments. A state added behind it
  // needs a larger size here.
  std::vector<QoxTemplateArg> args(kBody + 1);
  args[kWires] = QoxInputArg<QoxWireSet>(TvxMessage::kBoundaryPatchWiresName);
  args[kBody] = QoxResultArg<QoxBody>(TvxMessage::kBoundaryPatchBodyName);
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kBoundaryPatchName,
                                                        .compute = BoundaryPatchComputer,
                                                        .icon = kIcon,
                                                        .args = args});
}

ZmoRef<QoxTemplate> QoxBoundaryPatch3dTemplateBuilder(ZmoSegment* segment) {
  using namespace QoxBoundaryPatch3d;
  // kGuideRails is 5, so there are six arguments. The result sits at 4, ahead of the guide rails,
  // and older instances rely on these positions.
  std::vector<QoxTemplateArg> args(kGuideRails + 1);
  args[kWires] = QoxInputArg<QoxWireSet>(TvxMessage::kBoundaryPatchBoundaryName);
  args[kLoops] = QoxInputArg<QoxBoundaryLoopSet>(TvxMessage::kBoundaryPatchBoundaryName);
  args[kSegments] = QoxInputArg<QoxBoundarySegmentSet>(TvxMessage::kBoundaryPatchSegmentsName);
  args[kFactor] = QoxInputArg<QoxReal>(TvxMessage::kBoundaryPatchFactorName);
  args[kBody] = QoxResultArg<QoxBody>(TvxMessage::kBoundaryPatchBodyName);
  args[kGuideRails] = QoxInputArg<QoxBody>(TvxMessage::kBoundaryPatchGuideRailsName);
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kBoundaryPatch3dName,
                                                        .compute = BoundaryPatch3dComputer,
                                                        .icon = kIcon,
                                                        .args = args});
}

// Returns true for every revision below kBoundaryPatchSecondScheme, even if the attribute found
// needs no change, and clears the status on each path.
bool QoxBoundaryPatchStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  using Versions = QoxTaggingSchemeVersionAttribute;
  *status = 0;
  if (revision >= TvxFeatureRevision::kBoundaryPatchSecondScheme) return false;
  // Looked up afresh at each call, because the step below may have just created the attribute.
  const auto versions = [&] { return instance->FindAttribute<Versions>(); };
  if (revision < TvxFeatureRevision::kBoundaryPatchTaggingScheme && !versions())
    Zmo::New<Versions>(instance, instance, QoxBoundaryPatch::kTaggingKey,
                       QoxBoundaryPatch::kFirstTaggingVersion);
  if (const auto found = versions(); !found)
    Zmo::New<Versions>(instance, instance, QoxBoundaryPatch::kTaggingKey,
                       QoxBoundaryPatch::kSecondTaggingVersion);
  else if (found->GetVersionNumber(kOlderReleaseKey) == Versions::kUnknownVersion)
    found->SetVersionNumber(QoxBoundaryPatch::kTaggingKey, QoxBoundaryPatch::kSecondTaggingVersion);
  return true;
}

// Gives older instances an empty guide rail state, which the compute reads as a patch without
// guides. Instances without a shared template are left alone.
bool QoxBoundaryPatch3dStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kBoundaryPatch3dGuideRails || !instance->HasSharedTemplate())
    return false;
  instance->SetNullState(QoxBoundaryPatch3d::kGuideRails);
  return true;
}

QoxFeatureInterfaceBoundaryPatch::QoxFeatureInterfaceBoundaryPatch()
    : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceBoundaryPatch::GetTargetBodies(const Feature& feature,
                                                       Bodies& bodies) const {
  // The body is state 1 here but state 4 in the 3-D feature, which therefore overrides this
  // method; state 1 there holds the loops.
  AppendBodyState(feature, QoxBoundaryPatch::kBody, bodies);
}

// Uses the protected constructor, so that the base is set up with the 3-D traits instead of
// kTraits.
QoxFeatureInterfaceBoundaryPatch3d::QoxFeatureInterfaceBoundaryPatch3d()
    : QoxFeatureInterfaceBoundaryPatch(Traits3d()) {}

void QoxFeatureInterfaceBoundaryPatch3d::GetTargetBodies(const Feature& feature,
                                                         Bodies& bodies) const {
  AppendBodyState(feature, QoxBoundaryPatch3d::kBody, bodies);
}
