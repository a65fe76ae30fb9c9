/*
 * Ties the replace-face feature to the model: its template, the upgrade of stored instances, the
 * interface that reports its target body, and the sorting of failure codes into kinds. The State
 * enum holds these together, since the template lists its arguments in the enum's order and the
 * upgrade and the interface reach states by the same indices. A new state therefore needs an enum
 * entry, a template argument at the same position and an upgrade step for older instances.
 */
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

constexpr uint32_t kIcon = 2089;

constexpr FeatureTraits kTraits{
    .type_number = 529,
    .object_type = 0x5010C00,
    .name = TvxMessage::kReplaceFaceName,
    .kind_code = 33,
    .upgrade = QoxReplaceFaceStateUpgrade,
    .non_intersect_operation = false,
    .body_index = kBody,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kReplaceFaceName, QoxReplaceFaceTemplateBuilder);

}  // namespace

// Scans a short table for the code. A code that is not listed gets kind 6, the same as
// kReplaceFaceFailureOfKind6, so a caller cannot tell those two apart.
uint32_t QoxReplaceFace::FailureKindOf(uint32_t code) {
  constexpr std::pair<uint32_t, uint32_t> kKinds[] = {
      {TvxMessage::kReplaceFaceFailureOfKind0, 0}, {TvxMessage::kReplaceFaceFailureOfKind1, 1},
      {TvxMessage::kReplaceFaceFailureOfKind2, 2}, {TvxMessage::kReplaceFaceFailureOfKind3, 3},
      {TvxMessage::kReplaceFaceFailureOfKind4, 4}, {TvxMessage::kReplaceFaceFailureOfKind5, 5},
      {TvxMessage::kReplaceFaceFailureOfKind6, 6}, {TvxMessage::kReplaceFaceFailureOfKind7, 7},
      {TvxMessage::kReplacingFaceMissing, 8},
  };
  constexpr uint32_t kOtherKind = 6;
  for (const auto& [known, kind] : kKinds)
    if (known == code) return kind;
  return kOtherKind;
}

ZmoRef<QoxTemplate> QoxReplaceFaceTemplateBuilder(ZmoSegment* segment) {
  // An argument's position is its State index: the rewritten body comes third because kBody is 2,
  // and the flag last because kFlag is 4. Reordering them would make the upgrade write into other
  // states than it means to.
  const std::vector args{
      QoxInputArg<QoxFaceSet>(TvxMessage::kReplaceFaceFacesName),
      QoxInputArg<QoxFaceSet>(TvxMessage::kReplaceFaceFacesName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxInputArg<QoxPlaneSet>(TvxMessage::kReplaceFacePlanesName),
      QoxInputArg<QoxBool>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = g_guid,
                                                        .name = TvxMessage::kReplaceFaceName,
                                                        .compute = QoxReplaceFaceComputer,
                                                        .icon = kIcon,
                                                        .args = args});
}

bool QoxReplaceFaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  // These two steps apply only to an instance with a shared template, while the flag below is
  // filled in with or without one.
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
    // False keeps an older feature to the faces it lists, without their smooth neighbours.
    instance->SetState(kFlag, Zmo::New<QoxBool>(fragment, fragment, false));
    changed = true;
  }
  return changed;
}

QoxFeatureInterfaceReplaceFace::QoxFeatureInterfaceReplaceFace() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceReplaceFace::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  // Without a matched body the list stays as it came; otherwise the body is appended to what is
  // already there.
  const auto matched = feature->GetState<QoxMatchedBody>(kBody);
  if (matched && matched->GetBody()) bodies.push_back(matched->GetBody());
}
