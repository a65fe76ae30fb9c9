#include "module/features/replace_face/replace_face.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

TVQO_DEFINE(QoxPlaneSet, "{2E6A9C41-7D3B-4F58-A1E0-C9B8D7E6F5A4}");

namespace {

using namespace QoxReplaceFace;
using namespace QoxFeatExtLib;

constexpr uint32_t kName = 0x6004007C;
constexpr uint32_t kFacesName = 0x60390125;
constexpr uint32_t kPlanesName = 0x60390127;
// The flag's name, 0x60390196, would share its text with an error of the module's library.
constexpr uint32_t kIcon = 2089;

constexpr FeatureTraits kTraits{
    .type_number = 529,
    .object_type = 0x5010C00,
    .name = kName,
    .kind_code = 33,
    .upgrade = QoxReplaceFaceStateUpgrade,
    .non_intersect_operation = false,
    .body_index = kBody,
};

QoxTemplateFactory factory(g_guid, kName, QoxReplaceFaceTemplateBuilder);

}  // namespace

uint32_t QoxReplaceFace::FailureKindOf(uint32_t code) {
  constexpr std::pair<uint32_t, uint32_t> kKinds[] = {
      {0xE012016A, 0}, {0xE012016B, 1}, {0xE0120169, 2},
      {0xE012014D, 3}, {0xE012014E, 4}, {0xE012014F, 5},
      {0xE0120147, 6}, {0xE012016C, 7}, {TvxMessage::kReplacingFaceMissing, 8},
  };
  constexpr uint32_t kOtherKind = 6;
  for (const auto& [known, kind] : kKinds)
    if (known == code) return kind;
  return kOtherKind;
}

ZmoRef<QoxTemplate> QoxReplaceFaceTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxFaceSet>(kFacesName),
      QoxInputArg<QoxFaceSet>(kFacesName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxInputArg<QoxPlaneSet>(kPlanesName),
      QoxInputArg<QoxBool>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = kName,
                                                                 .compute = QoxReplaceFaceComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool QoxReplaceFaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  if (instance->HasSharedTemplate()) {
    if (revision < TvxFeatureRevision::kReplaceFacePlanes) {
      instance->SetNullState(kPlanes);
      changed = true;
    }
    if (revision < TvxFeatureRevision::kBodySets) {
      if (ZmoIs<QoxPart>(instance->GetFragment()->GetContainer()))
        QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
      else
        instance->SetNullState(kBody);
      changed = true;
    }
  }
  if (revision < TvxFeatureRevision::kReplaceFaceFlag) {
    const ZmoRef<QoxFragment>& fragment = instance->GetFragment();
    instance->SetState(kFlag, Zmo::New<QoxBool>(fragment, fragment, false));
    changed = true;
  }
  return changed;
}

QoxFeatureInterfaceReplaceFace::QoxFeatureInterfaceReplaceFace() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceReplaceFace::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto matched = feature->GetState<QoxMatchedBody>(kBody);
  if (matched && matched->GetBody()) bodies.push_back(matched->GetBody());
}
