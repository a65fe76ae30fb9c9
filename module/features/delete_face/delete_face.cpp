/*
 * Describes the delete-face feature to the rest of the program: its template, its browser entry,
 * the upgrade of stored instances and the answers that its feature interface gives about bodies
 * and predecessors. The geometry is left to QoxDeleteFaceComputer, which the template names as its
 * compute function. Template, upgrade and interface all address the states by the same State
 * indices.
 */
#include "module/features/delete_face/delete_face.h"

#include "module/features/common/outside_references.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/base/resources.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxDeleteFace;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2088;

// The body type is kInPlace because the computer deletes faces from the target body itself and
// makes no tool body.
constexpr FeatureTraits kTraits{
    .type_number = 516,
    .object_type = 0x5010600,
    .name = TvxMessage::kDeleteFaceName,
    .upgrade = QoxDeleteFaceStateUpgrade,
    .flag9 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .flag29 = true,
};

// Nothing here refers to this object again. It does its work by being constructed at program
// start, so it must stay although it looks unused.
QoxTemplateFactory factory(g_guid, TvxMessage::kDeleteFaceName, QoxDeleteFaceTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxDeleteFaceTemplateBuilder(ZmoSegment* segment) {
  // The order is that of the State enum, by which the computer and the interface look the states
  // up. An argument put in between would shift the ones behind it.
  const std::vector args{
      QoxInputArg<QoxFaceSet>(TvxMessage::kDeleteFaceFacesName),
      QoxInputArg<QoxBool>(TvxMessage::kDeleteFaceOptionName),
      QoxInputArg<QoxBool>(TvxMessage::kDeleteFaceOptionName),
      QoxRewrittenArg<QoxMatchedBody>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kDeleteFaceName,
                                                        .compute = QoxDeleteFaceComputer,
                                                        .browser_rep = QoxDeleteFaceBrowserRep,
                                                        .icon = kIcon,
                                                        .args = args});
}

QoxBrowserRep QoxDeleteFaceBrowserRep(const ZmoRef<QoxInstance>& instance) {
  if (instance->FindAttribute<QoxDirectFeatureChildAttr>())
    return {g_guidDirectDelete, Wyx::LoadWyxMessage(TvxMessage::kDeleteFaceDirectDeleteName)};
  return {g_guid, instance->GetTemplate()->GetName()};
}

// Returns true only when it changed the instance. At kDeleteFaceBodySets or later kBody already
// has its present form and is left alone.
bool QoxDeleteFaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (revision >= TvxFeatureRevision::kDeleteFaceBodySets) return false;
  QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
  return true;
}

QoxFeatureInterfaceDeleteFace::QoxFeatureInterfaceDeleteFace() : QoxFeatureInterface(kTraits) {}

// Reports each body in the state, which can be several until a compute has narrowed it to one.
void QoxFeatureInterfaceDeleteFace::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kBody))
    for (const auto& body : matched->GetBodies()) bodies.push_back(body);
}

TypeOfBody QoxFeatureInterfaceDeleteFace::TypeOfOutputBody(const Feature& feature) const {
  const auto heal = feature->GetState<QoxBool>(kHeal);
  const auto delete_lumps = feature->GetState<QoxBool>(kDeleteLumps);
  // Removing lumps is judged first, as in DeletionOf: with lumps on and healing off the answer is
  // kSolid, with both off it is kSurface. A missing heal state counts as healing.
  if (delete_lumps && delete_lumps->GetValue()) return TypeOfBody::kSolid;
  return heal && !heal->GetValue() ? TypeOfBody::kSurface : TypeOfBody::kSolid;
}

bool QoxFeatureInterfaceDeleteFace::MatchPredecessors(const Feature& feature,
                                                      const QoxNodeSet& candidates,
                                                      uint32_t /*version*/,
                                                      PredecessorMatch& match) const {
  // The version plays no part in the match, which rests on the ids and the candidates alone.
  return MatchFirstMadeOutside(feature, GetPredecessorBrepIds(feature), candidates, match);
}
