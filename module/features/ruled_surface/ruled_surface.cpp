#include "module/features/ruled_surface/ruled_surface.h"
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

constexpr uint32_t kName = 0x60040111;
constexpr uint32_t kSweepEdgesName = 0x6039018A;
constexpr uint32_t kEdgeFaceSetsName = 0x60390189;
constexpr uint32_t kTypeName = 0x6039018B;
constexpr uint32_t kDistanceName = 0x6039018C;
constexpr uint32_t kHostFlag5Name = 0x6039018D;
constexpr uint32_t kHostFlag6Name = 0x6039018E;
constexpr uint32_t kDirectionName = 0x6039018F;
constexpr uint32_t kNamedBodiesName = 0x60390190;
// The names 0x60390191 to 0x60390197 would share their texts with errors of the module's library,
// which carry the same numbers, so those states go unnamed.

constexpr FeatureTraits kTraits{
    .type_number = 551,
    .object_type = 0x501C300,
    .name = kName,
    .upgrade = QoxRuledSurfaceStateUpgrade,
    .flag16 = false,
    .non_intersect_operation = false,
    .feature_body = FeatureBodyType::kOtherBodies,
    .flag20 = false,
    .flag31 = false,
    .output = TypeOfBody::kSurface,
};

QoxTemplateFactory factory(QoxRuledSurface::g_guid, kName, QoxRuledSurfaceTemplateBuilder);

}  // namespace

ZmoRef<QoxTemplate> QoxRuledSurfaceTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxEdgeSet>(kSweepEdgesName),
      QoxInputArg<QoxEdgeFaceSetSet>(kEdgeFaceSetsName),
      QoxInputArg<QoxRuledSurfaceTypeEnum>(kTypeName),
      QoxInputArg<QoxReal>(kDistanceName),
      QoxInputArg<QoxBool>(),
      QoxInputArg<QoxBool>(kHostFlag5Name),
      QoxInputArg<QoxBool>(kHostFlag6Name),
      QoxInputArg<QoxVector3>(kDirectionName),
      QoxInputArg<QoxBodyStateSet>(kNamedBodiesName),
      QoxInputArg<QoxBool>(),
      QoxResultArg<QoxBody>(),
      QoxInputArg<QoxWire>(),
      QoxInputArg<QoxInt>(),
      QoxInputArg<QoxReal>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = QoxRuledSurface::g_guid,
                                                                 .name = kName,
                                                                 .compute = QoxRuledSurfaceComputer,
                                                                 .args = args});
}

bool QoxRuledSurfaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  // Older features leaned at no angle.
  *status = 0;
  if (revision >= TvxFeatureRevision::kRuledSurfaceAngle || !instance->HasSharedTemplate())
    return false;
  instance->SetNullState(QoxRuledSurface::kAngle);
  return true;
}

QoxFeatureInterfaceRuledSurface::QoxFeatureInterfaceRuledSurface() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceRuledSurface::GetTargetBodies(const Feature& feature,
                                                      Bodies& bodies) const {
  if (const auto body = feature->GetState<QoxBody>(QoxRuledSurface::kResult))
    bodies.push_back(body);
}

void QoxFeatureInterfaceRuledSurface::GetInputBodies(const Feature& /*feature*/,
                                                     Bodies& /*bodies*/) const {}
