/*
 * Describes the extend feature to the platform and gives typed access to its states. The factory
 * ties the feature's GUID to ExtendTemplateBuilder, whose template lists the arguments and names
 * ExtendComputer as the compute function. The State enum is the link between the parts: the
 * template's argument order, the getters and the interface class all depend on the same indices.
 * The conversion helpers turn stored values and matched edges into what the kernel takes, and the
 * interface answers which body is changed and which earlier features the edges come from.
 */
#include "module/features/extend/extend.h"

#include "module/features/common/outside_references.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/body.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/parameters/real.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

TVQO_DEFINE(QoxEdgeExtensionEnum, "{3B0E7C52-96A1-4F0D-8E2B-5D7A41C9E6F3}");

namespace {

using namespace QoxExtend;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2093;

// The in-place body agrees with the template, where the blank is the one rewritten argument: the
// feature changes that body and does not make one of its own.
constexpr FeatureTraits kTraits{
    .type_number = 544,
    .object_type = 0x5016700,
    .name = TvxMessage::kExtendName,
    .flag9 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .operation = OperationEnum::kSurface,
    .flag29 = true,
    .output = TypeOfBody::kSurface,
};

// Constructed during static initialization, so whatever it takes must be ready by then;
// GetExtendGuid sees to that for the GUID.
QoxTemplateFactory factory(ExtendUtil::GetExtendGuid(), TvxMessage::kExtendName,
                           ExtendTemplateBuilder);

}  // namespace

// The GUID is a local static, made on the first call. A namespace-level object in another source
// file might not be constructed yet when a static initializer asks for it.
const WyxGUID& ExtendUtil::GetExtendGuid() {
  static const WyxGUID guid{"{F47871AD-E58E-4713-9F64-824354CF4B2B}"};
  return guid;
}

// This getter and those after it look a state up by its index in the State enum, so a changed
// order there shifts what they find. Callers have to test the result before use.
ZmoRef<QoxEdgeSet> ExtendUtil::GetState_Edges(const QoxStates& states) {
  return states.At<QoxEdgeSet>(kEdges);
}
ZmoRef<QoxEdgeExtensionEnum> ExtendUtil::GetState_ExtensionType(const QoxStates& states) {
  return states.At<QoxEdgeExtensionEnum>(kExtensionType);
}
ZmoRef<QoxTerminationEnum> ExtendUtil::GetState_TerminationType(const QoxStates& states) {
  return states.At<QoxTerminationEnum>(kTerminationType);
}
ZmoRef<QoxReal> ExtendUtil::GetState_Distance(const QoxStates& states) {
  return states.At<QoxReal>(kDistance);
}
ZmoRef<QoxMatchedFace> ExtendUtil::GetState_ToSurface(const QoxStates& states) {
  return states.At<QoxMatchedFace>(kToSurface);
}
ZmoRef<QoxPlane> ExtendUtil::GetState_ToPlane(const QoxStates& states) {
  return states.At<QoxPlane>(kToPlane);
}
ZmoRef<QoxBool> ExtendUtil::GetState_ExtendTermination(const QoxStates& states) {
  return states.At<QoxBool>(kExtendTermination);
}
ZmoRef<QoxBody> ExtendUtil::GetState_BlankBody(const QoxStates& states) {
  return states.At<QoxBody>(kBlankBody);
}

// Whatever is not kLinear becomes natural, so a stored number outside the enum also ends up there
// and raises no error.
ObxSheetExtend::EEdgeExtensionType ExtendUtil::ConvertEdgeExtensionEnumToObx(
    QoxEdgeExtension value) {
  return value == QoxEdgeExtension::kLinear ? ObxSheetExtend::kLinear : ObxSheetExtend::kNatural;
}

// Falls back in the same way: anything other than kToLimit extends by distance.
ObxSheetExtend::ETerminationType ExtendUtil::ConvertTerminationEnumToObx(QoxTermination value) {
  return value == QoxTermination::kToLimit ? ObxSheetExtend::kToLimit : ObxSheetExtend::kByDistance;
}

// One matched edge can stand for several present edges or for none. If the first of two has been
// split in two and the second is gone, the result holds two edges. Null entries are skipped, and
// the result can be empty, which Extend reports as having no edges to extend.
std::vector<ObxEDGE> ExtendUtil::ConvertEdgesToObx(
    const std::vector<ZmoRef<QoxMatchedEdge>>& edges) {
  std::vector<ObxEDGE> converted;
  for (const auto& edge : edges)
    if (edge)
      for (const ObxEDGE& now : edge->GetEdge()) converted.push_back(now);
  return converted;
}

// Adds to the set without clearing it, so bodies already there stay. The blank goes in untested,
// so callers must expect a null entry; the limit's body is added only when there is one.
void ExtendUtil::GetInputBodies(const QoxStates& states, std::set<ZmoRef<QoxBody>>& bodies) {
  bodies.insert(GetState_BlankBody(states));
  if (const auto limit = GetState_ToSurface(states))
    if (const auto body = limit->GetInputBody()) bodies.insert(body);
}

// The arguments must stand in the order of the State enum, as states are fetched by position: the
// distance is fourth here and kDistance is 3. An argument inserted in the middle would make the
// later getters read the wrong state unless the enum changes with it.
ZmoRef<QoxTemplate> ExtendTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxEdgeSet>(TvxMessage::kExtendEdgesName),
      QoxInputArg<QoxEdgeExtensionEnum>(TvxMessage::kExtendExtensionTypeName),
      QoxInputArg<QoxTerminationEnum>(TvxMessage::kExtendTerminationTypeName),
      QoxInputArg<QoxReal>(TvxMessage::kExtendDistanceName),
      QoxInputArg<QoxMatchedFace>(TvxMessage::kExtendToSurfaceName),
      QoxInputArg<QoxPlane>(TvxMessage::kExtendToPlaneName),
      QoxInputArg<QoxBool>(TvxMessage::kExtendExtendTerminationName),
      QoxRewrittenArg<QoxBody>(TvxMessage::kExtendBlankBodyName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = ExtendUtil::GetExtendGuid(),
                                                        .name = TvxMessage::kExtendName,
                                                        .compute = ExtendComputer,
                                                        .icon = kIcon,
                                                        .args = args});
}

QoxFeatureInterfaceExtend::QoxFeatureInterfaceExtend() : QoxFeatureInterface(kTraits) {}

// Decided by the limit face alone: a missing or null face gives true. Neither the termination type
// nor the plane is read.
bool QoxFeatureInterfaceExtend::IsNonIntersectOperation(const Feature& feature) const {
  const auto limit = feature->GetState<QoxMatchedFace>(kToSurface);
  return !limit || limit->IsNull();
}

// The blank is the sole target, because the limit is only extended up to. A missing blank adds
// nothing, so the list gets no null from here.
void QoxFeatureInterfaceExtend::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto body = feature->GetState<QoxBody>(kBlankBody)) bodies.push_back(body);
}

// Takes the predecessor ids in their order, drops those of faces and leaves the choice to
// MatchFirstMadeOutside. The version plays no part.
bool QoxFeatureInterfaceExtend::MatchPredecessors(const Feature& feature,
                                                  const QoxNodeSet& candidates,
                                                  uint32_t /*version*/,
                                                  PredecessorMatch& match) const {
  std::vector<ZmoRef<QoxBrepId>> ids = GetPredecessorBrepIds(feature);
  // Without this, the id of a limit face could be matched in place of an edge. Ids of an edge, a
  // face and an edge become the two edges, still in order.
  std::erase_if(ids, [](const auto& id) { return ZmoIs<QoxFaceId>(id); });
  return MatchFirstMadeOutside(feature, ids, candidates, match);
}
