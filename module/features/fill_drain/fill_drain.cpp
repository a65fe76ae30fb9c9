/*
 * Gives the host all of a fill/drain feature except its geometry: the template, the upgrade of
 * stored features, the limit states, and the answers about operation and target bodies. The
 * template names FillDrainComputer as its compute function; the traits carry FillDrainStateUpgrade
 * and the index of the body state. A feature's states are addressed through the State enumeration,
 * so its order, the template arguments and the indices used here must agree.
 */
#include "module/features/fill_drain/fill_drain.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"

#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/node_set.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/templates/template_factory.h"

TVQO_DEFINE(QoxFillDrainTypeEnum, "{5A7C3E91-2B4D-4F6E-8C1A-0D9E8F7A6B5C}");
TVQO_DEFINE(QoxFillDrainLimitEntity, "{8B1D4F2A-6C3E-4A7B-9D0F-1E2A3B4C5D6E}");
TVQO_DEFINE(QoxFillDrainLimitEntitySet, "{C4E2A6B8-1D3F-4E5A-B7C9-2F4A6B8C0D1E}");

namespace {

using namespace QoxFillDrain;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2088;

constexpr FeatureTraits kTraits{
    .type_number = 541,
    .object_type = 0x5014700,
    .name = TvxMessage::kFillDrainName,
    .upgrade = FillDrainStateUpgrade,
    .flag16 = false,
    .feature_body = FeatureBodyType::kOtherBodies,
    .flag20 = false,
    .body_index = kBody,
};

QoxTemplateFactory factory(g_guid, TvxMessage::kFillDrainName, FillDrainTemplateBuilder);

}  // namespace

void QoxFillDrainLimitEntity::GetDependencies(QoxDependencies& dependencies) const {
  if (entity_) dependencies.Add(entity_);
  if (direction_) dependencies.Add(direction_);
}

void QoxFillDrainLimitEntity::Fields(ZmoFields& f) {
  f(entity_);
  f(direction_);
}

// A negative index is answered here and never reaches At; GetDirectionEnum turns the null into a
// null of its own.
ZmoRef<QoxFillDrainLimitEntity> QoxFillDrainLimitEntitySet::GetLimitEntity(int32_t index) const {
  return index >= 0 ? GetMembers().At<QoxFillDrainLimitEntity>(index) : nullptr;
}

ZmoRef<QoxFillDrainTypeEnum> QoxFillDrainLimitEntitySet::GetDirectionEnum(int32_t index) const {
  const auto entity = GetLimitEntity(index);
  return entity ? entity->GetDirection() : nullptr;
}

// Edits a copy of the members and stores it back. Every entry equal to the reference goes,
// duplicates included, and later entries move down: with entry 1 of three removed, the former
// entry 2 becomes entry 1, so indices a caller still holds no longer fit.
void QoxFillDrainLimitEntitySet::RemoveLimitEntity(const ZmoRef<QoxFillDrainLimitEntity>& entity) {
  QoxStates members = GetMembers();
  std::erase(members, ZmoRef<QoxState>(entity));
  SetMembers(members);
}

ZmoRef<QoxTemplate> FillDrainTemplateBuilder(ZmoSegment* segment) {
  // One argument for each State value, in the same order: limits 0, fill 1, body 2, old flag 3.
  // The body is the one argument that the feature rewrites.
  const std::vector args{
      QoxInputArg<QoxFillDrainLimitEntitySet>(TvxMessage::kFillDrainLimitsName),
      QoxInputArg<QoxBool>(TvxMessage::kFillDrainFillName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxInputArg<QoxBool>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kFillDrainName,
                                                                 .compute = FillDrainComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

// Each step tests the stored revision for itself, so an old instance can pass through several in
// one call. The result tells whether a step applied.
bool FillDrainStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  if (instance->HasSharedTemplate()) {
    if (revision < TvxFeatureRevision::kFillDrainTaggingScheme) {
      auto scheme = instance->FindAttribute<QoxTaggingSchemeVersionAttribute>();
      if (!scheme)
        scheme = Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 0);
      scheme->SetVersionNumber(kTaggingKey, 0);
      scheme->SetNamingVersionNumber(NamingVersion_R10());
      scheme->SetMatchingVersionNumber(MatchingVersion_R10());
      changed = true;
    }
    if (revision < TvxFeatureRevision::kFillDrainSecondTaggingScheme) {
      // An instance that the step above gave version 0 already has the attribute and keeps it;
      // version 1 goes to one that has none.
      if (!instance->FindAttribute<QoxTaggingSchemeVersionAttribute>())
        Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, 1,
                                                   NamingVersion_R14(), MatchingVersion_R14());
      changed = true;
    }
  }
  if (revision < TvxFeatureRevision::kBodySets) {
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
    const ZmoRef<QoxFragment>& fragment = instance->GetFragment();
    instance->SetState(kOldFlag, Zmo::New<QoxBool>(fragment, fragment, false));
    changed = true;
  }
  return changed;
}

QoxFeatureInterfaceFillDrain::QoxFeatureInterfaceFillDrain() : QoxFeatureInterface(kTraits) {}

OperationEnum QoxFeatureInterfaceFillDrain::GetFeatureOperation(const Feature& feature) const {
  // A missing fill state counts as false, so the feature then reports a cut, as a drain does.
  const auto fill = feature->GetState<QoxBool>(kFill);
  return fill && fill->GetValue() ? OperationEnum::kJoin : OperationEnum::kCut;
}

// Appends to the list without clearing it, and passes over null bodies.
void QoxFeatureInterfaceFillDrain::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kBody))
    for (const auto& body : matched->GetBodies())
      if (body) bodies.push_back(body);
}
