/*
 * Ties the ruled surface to the feature system: a factory registers its template under the
 * feature's guid, the template lists the argument types and names the computer, and the traits
 * carry the type number and the upgrade hook. An argument's place in the template matches the
 * state number by which the feature's code asks for it. Features stored before the angle existed
 * go through the upgrade, which gives them a null one.
 */
#include "module/features/ruled_surface/ruled_surface.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"

#include "platform/model/bodies/matched_body.h"
#include "platform/model/features/feature.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

namespace {

using namespace QoxFeatExtLib;

constexpr FeatureTraits kTraits{
    .type_number = 551,
    .object_type = 0x501C300,
    .name = TvxMessage::kRuledSurfaceName,
    .upgrade = QoxRuledSurfaceStateUpgrade,
    .flag16 = false,
    .non_intersect_operation = false,
    .feature_body = FeatureBodyType::kOtherBodies,
    .flag20 = false,
    .flag31 = false,
    .output = TypeOfBody::kSurface,
};

QoxTemplateFactory factory(QoxRuledSurface::g_guid, TvxMessage::kRuledSurfaceName,
                           QoxRuledSurfaceTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxRuledSurfaceTemplateBuilder(ZmoSegment* segment) {
  // The order must follow QoxRuledSurface::State: the QoxBody result is the eleventh argument and
  // kResult is 10, the last QoxReal is the fourteenth and kAngle is 13. An argument put in between
  // would shift the numbers of those behind it.
  const std::vector args{
      QoxInputArg<QoxEdgeSet>(TvxMessage::kRuledSurfaceSweepEdgesName),
      QoxInputArg<QoxEdgeFaceSetSet>(TvxMessage::kRuledSurfaceEdgeFaceSetsName),
      QoxInputArg<QoxRuledSurfaceTypeEnum>(TvxMessage::kRuledSurfaceTypeName),
      QoxInputArg<QoxReal>(TvxMessage::kRuledSurfaceDistanceName),
      QoxInputArg<QoxBool>(),
      QoxInputArg<QoxBool>(TvxMessage::kRuledSurfaceHostFlag5Name),
      QoxInputArg<QoxBool>(TvxMessage::kRuledSurfaceHostFlag6Name),
      QoxInputArg<QoxVector3>(TvxMessage::kRuledSurfaceDirectionName),
      QoxInputArg<QoxBodyStateSet>(TvxMessage::kRuledSurfaceNamedBodiesName),
      QoxInputArg<QoxBool>(),
      QoxResultArg<QoxBody>(),
      QoxInputArg<QoxWire>(),
      QoxInputArg<QoxInt>(),
      QoxInputArg<QoxReal>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = QoxRuledSurface::g_guid,
                                                        .name = TvxMessage::kRuledSurfaceName,
                                                        .compute = QoxRuledSurfaceComputer,
                                                        .args = args});
}

bool QoxRuledSurfaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  // Older features leaned at no angle.
  *status = 0;
  // False tells that the instance was left as it was; the status is 0 on either way out.
  if (revision >= TvxFeatureRevision::kRuledSurfaceAngle || !instance->HasSharedTemplate())
    return false;
  // The state becomes null, not a QoxReal of 0, so code that reads kAngle has to allow for null.
  instance->SetNullState(QoxRuledSurface::kAngle);
  return true;
}

QoxFeatureInterfaceRuledSurface::QoxFeatureInterfaceRuledSurface() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceRuledSurface::GetTargetBodies(const Feature& feature,
                                                      Bodies& bodies) const {
  // Without a result the list stays as it came, so no null body gets into it.
  if (const auto body = feature->GetState<QoxBody>(QoxRuledSurface::kResult))
    bodies.push_back(body);
}

// Adds nothing, although kNamedBodies holds bodies: they lend the strips their names.
void QoxFeatureInterfaceRuledSurface::GetInputBodies(const Feature& /*feature*/,
                                                     Bodies& /*bodies*/) const {}
