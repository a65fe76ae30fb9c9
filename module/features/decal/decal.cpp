/*
 * Ties the decal to the platform. The factory pairs the feature's GUID with the template builder,
 * the template names the compute and the arguments it works on, and the feature interface hands
 * over the traits, through which the upgrade of stored instances is found.
 */
#include "module/features/decal/decal.h"

#include "module/features/decal/decal_feature.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxDecal;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2070;

constexpr FeatureTraits kTraits{
    .type_number = 515,
    .object_type = 0x5010400,
    .name = TvxMessage::kDecalName,
    .upgrade = QoxDecalStateUpgrade,
    .non_intersect_operation = false,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kDecalName, QoxDecalTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxDecalTemplateBuilder(ZmoSegment* segment) {
  // The order has to match the State enum, because the compute and the upgrade find states by that
  // index: kWrap is 2, so the third entry must be the QoxBool. A new argument belongs at the end,
  // where it moves none of the others.
  const std::vector args{
      QoxInputArg<QoxPictureSet>(TvxMessage::kDecalPicturesName),
      QoxInputArg<QoxFace>(TvxMessage::kDecalFaceName),
      QoxInputArg<QoxBool>(TvxMessage::kDecalWrapName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxInputArg<QoxTextStringSet>(TvxMessage::kDecalTextsName),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kDecalName,
                                                                 .compute = QoxDecalComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool QoxDecalStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  // True is returned only when a state was added. The new set is empty, so an upgraded instance
  // has a kTexts state but frames no texts.
  if (revision >= TvxFeatureRevision::kDecalTexts || !instance->HasSharedTemplate()) return false;
  instance->SetState(kTexts,
                     Zmo::New<QoxTextStringSet>(instance->GetFragment(), instance->GetFragment()));
  return true;
}

QoxFeatureInterfaceDecal::QoxFeatureInterfaceDecal() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceDecal::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kBody))
    for (const auto& body : matched->GetBodies()) bodies.push_back(body);
}
