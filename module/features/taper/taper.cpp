/*
 * Describes the taper edge and the taper shadow to the host: their templates, their traits, the
 * upgrade of their stored states and the questions the host asks about their references. Both
 * kinds share one layout of states, in which the position of an argument in EdgeArgs is also the
 * index of its state. The shadow uses a shorter run of that layout with a plainer body argument.
 * Stored features pass through the upgrade functions, which bring older layouts to this one step
 * by step. The index constants, the argument list and the upgrades therefore have to change
 * together.
 */
#include "module/features/taper/taper.h"

#include "module/features/common/outside_references.h"
#include "module/features/taper/taper_states.h"
#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/feature_interface/predecessors.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/interfaces/interface_geometry.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/brep_id.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/references/vector_ids.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/split_enums.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"
#include "platform/storage/migrator.h"

TVQO_DEFINE(QoxTaperTypeEnum, "{2C4E61C8-3A1F-4E0B-9F7D-5B8A1D2E6C31}");
TVQO_DEFINE(QoxTaperFixedObjectTypeEnum, "{7D3B92A4-6E5C-4F18-8A2B-C1E4F9D07B52}");
TVQO_DEFINE(QoxTaperDirectionEnum, "{A15F0C7E-9B2D-4C63-B7E8-3D6A2F41C8E9}");
TVQO_DEFINE(QoxTaperUnsetAngle, "{5E8C3A91-D4B7-4F2A-86C1-0B9E7A3D5F24}");

namespace {

using namespace QoxTaperEdge;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2069;

// The template's angle: in radians, and on purpose more than any taper may have, so that whoever
// makes a feature sets it.
constexpr double kTemplateAngle = 10.0;

// The host's migration step that takes in taper edges stored before it.
constexpr uint32_t kMigrationStep = 46;

// The upgrade function and the body index are given here as data, so the base class can serve both
// kinds. The body index must name the slot that holds the rewritten body in EdgeArgs.
constexpr FeatureTraits kEdgeTraits{
    .type_number = 535,
    .object_type = 0x5006200,
    .name = TvxMessage::kTaperEdgeName,
    .kind_code = 13,
    .upgrade = QoxTaperEdgeStateUpgrade,
    .flag16 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .flag20 = true,
    .flag21 = true,
    .flag22 = true,
    .solid_output = true,  // the slot that asks whether a template may take the feature in
    .flag29 = true,
    .value30 = 14,
    .flag31 = true,
    .body_index = kBody,
};

// Shares the object type with the edge, so the type number and kind code are what tell the two
// apart. Flags 21, 22 and 29 are not set here and keep the defaults of FeatureTraits.
constexpr FeatureTraits kShadowTraits{
    .type_number = 536,
    .object_type = 0x5006200,
    .name = TvxMessage::kTaperShadowName,
    .kind_code = 14,
    .upgrade = QoxTaperShadowStateUpgrade,
    .flag16 = true,
    .feature_body = FeatureBodyType::kInPlace,
    .flag20 = true,
    .solid_output = true,
    .value30 = 14,
    .flag31 = true,
    .body_index = QoxTaperShadow::kBody,
};

// These two objects are built during static initialization and tie each guid to its builder,
// before any code here is called.
QoxTemplateFactory edge_factory(QoxTaperEdge::g_guid, TvxMessage::kTaperEdgeTemplateName,
                                QoxTaperEdgeTemplateBuilder);
QoxTemplateFactory shadow_factory(QoxTaperShadow::g_guid, TvxMessage::kTaperShadowName,
                                  QoxTaperShadowTemplateBuilder);

// Makes a new angle state in the template's own fragment. Its 10 radians are about 573 degrees, so
// a feature that still holds it has not been given a real angle.
ZmoRef<QoxState> TemplateAngle(const ZmoRef<QoxFragment>& fragment) {
  return Zmo::New<QoxReal>(fragment, fragment, kTemplateAngle, kQoxRadian);
}

// The arguments of the taper edge; the taper shadow has the first 19 of them.
std::vector<QoxTemplateArg> EdgeArgs() {
  // The order is part of the stored format. Counting from 0, the pull is 0, the fixed edges 2, the
  // angle 3, the body 4, the dimensions 5, flag 7 is at 7 and flag 18 at 18. A new argument
  // belongs at the end, with an upgrade step that fills its slot in older features.
  return {
      QoxInputArg<QoxVector3>(TvxMessage::kTaperPullName),
      QoxInputArg<QoxFaceSet>(TvxMessage::kTaperFacesName),
      QoxInputArg<QoxEdgeSet>(TvxMessage::kTaperFixedEdgesName),
      QoxInputArg<QoxReal>(TvxMessage::kTaperAngleName, TemplateAngle),
      QoxRewrittenArg<QoxMatchedBody>(TvxMessage::kTaperBodyName),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kTaperDimensionsName),
      QoxInputArg<QoxTaperTypeEnum>(TvxMessage::kTaperTypeName),
      QoxInputArg<QoxBool>(TvxMessage::kTaperFlag7Name),
      QoxInputArg<QoxReal>(TvxMessage::kTaperSecondAngleName),
      QoxInputArg<QoxTaperFixedObjectTypeEnum>(TvxMessage::kTaperFixedObjectTypeName),
      QoxInputArg<QoxMatchedFace>(TvxMessage::kTaperFixedFacesName),
      QoxInputArg<QoxPlane>(TvxMessage::kTaperFixedPlaneName),
      QoxInputArg<QoxBody>(TvxMessage::kTaperSplitBodyName),
      QoxInputArg<QoxWireSet>(TvxMessage::kTaperPartingLineName),
      QoxInputArg<QoxBool>(TvxMessage::kTaperReblendName),
      QoxInputArg<QoxSplitToolEnum>(TvxMessage::kTaperSplitToolName),
      QoxInputArg<QoxTaperDirectionEnum>(TvxMessage::kTaperDirectionName),
      QoxInputArg<QoxBool>(TvxMessage::kTaperReverseName),
      QoxInputArg<QoxBool>(TvxMessage::kTaperFlag18Name),
      QoxInputArg<QoxBool>(TvxMessage::kTaperMaterialAddName),
      QoxInputArg<QoxBool>(TvxMessage::kTaperAbsoluteAngleName),
  };
}

// Makes a state in the fragment of the instance but does not attach it; the caller still has to
// pass it to SetState.
template <typename State, typename... Arguments>
ZmoRef<QoxState> NewState(QoxInstance* instance, Arguments... arguments) {
  const auto& fragment = instance->GetFragment();
  return Zmo::New<State>(fragment, fragment, arguments...);
}

// Sets the version of the taper's scheme where it is unknown, and makes the attribute if need be.
void SetTaggingVersion(QoxInstance* instance, uint32_t version) {
  // Has to be in place before the attribute is looked up, and stays so until the function returns.
  const ZmoAllowZmoRefAccess access{ZmoRef<QoxInstance>(instance)};
  const auto versions = instance->FindAttribute<QoxTaggingSchemeVersionAttribute>();
  if (!versions) {
    Zmo::New<QoxTaggingSchemeVersionAttribute>(instance, instance, kTaggingKey, version);
    return;
  }
  // A version that is already known is left alone, so calling this again with a later version does
  // not overwrite the first. UpgradeTaggingVersions relies on that.
  if (versions->GetVersionNumber(kTaggingKey) == QoxTaggingSchemeVersionAttribute::kUnknownVersion)
    versions->SetVersionNumber(kTaggingKey, version);
}

// Those of the taper's own schemes that the revision predates, oldest first. True if any.
bool UpgradeTaggingVersions(QoxInstance* instance, uint32_t revision) {
  bool changed = false;
  // The order matters, because the first version set is the one that stays. A revision between the
  // thresholds of schemes 0 and 1 skips the first entry and gets version 1; the call with 2 then
  // finds a known version and changes nothing. Turned round, the same feature would end up with 2.
  for (const auto& [threshold, version] : {std::pair{TvxFeatureRevision::kTaperTaggingScheme0, 0u},
                                           {TvxFeatureRevision::kTaperTaggingScheme1, 1u},
                                           {TvxFeatureRevision::kTaperTaggingScheme2, 2u}})
    if (revision < threshold) {
      SetTaggingVersion(instance, version);
      changed = true;
    }
  return changed;
}

// The states that came with the taper kinds, as a feature of `type` that had none of them.
void AddTaperKindStates(QoxInstance* instance, QoxTaperType type) {
  instance->SetState(kType, NewState<QoxTaperTypeEnum>(instance, type));
  instance->SetState(kFlag7, NewState<QoxBool>(instance, false));
  // An unset second angle has a state type of its own, which keeps it apart from a second angle of
  // 0.
  instance->SetState(kSecondAngle, NewState<QoxTaperUnsetAngle>(instance));
  instance->SetState(kFixedObjectType,
                     NewState<QoxTaperFixedObjectTypeEnum>(instance, QoxTaperFixedObject::kNone));
  // These slots are set to null explicitly, so that they exist in the instance although an older
  // feature has nothing to put there.
  for (const size_t index : {kFixedFaces, kFixedPlane, kSplitBody, kPartingLine})
    instance->SetNullState(index);
}

// Fills slots 14 to 17 for features stored before the split tools. Both upgrades use it, which
// works because the two kinds agree on these indices.
void AddSplitToolStates(QoxInstance* instance) {
  instance->SetState(kReblend, NewState<QoxBool>(instance, false));
  instance->SetState(kSplitTool, NewState<QoxSplitToolEnum>(instance, QoxSplitToolKind::kNone));
  instance->SetState(kDirection,
                     NewState<QoxTaperDirectionEnum>(instance, QoxTaperDirection::kOneSide));
  instance->SetState(kReverse, NewState<QoxBool>(instance, false));
}

// What keeps the pull direction on a face, an edge, a work line or a work plane, when the
// direction has exactly one input. One that takes it from a plane at one remove is not followed.
std::vector<ZmoRef<QoxNode>> PullIds(const ZmoRef<QoxFeature>& feature) {
  const auto pull = feature->GetState<QoxVector3>(kPull);
  if (!pull) return {};
  // Looks one step back from the pull direction. With no input, or with two or more, no single
  // reference can be named as its source, and the result is empty.
  const std::vector<ZmoRef<QoxNode>> inputs =
      feature->GetFragment()->GetImmediateDependencies(pull).Elements();
  if (inputs.size() != 1) return {};
  const ZmoRef<QoxNode>& input = inputs.front();
  if (ZmoIs<QoxFacePlaneId>(input) || ZmoIs<QoxFaceVectorId>(input) ||
      ZmoIs<QoxEdgeVectorId>(input) || ZmoIs<QoxLineVectorId>(input) ||
      ZmoIs<QoxPlaneVectorId>(input))
    return {input};
  return {};
}

}  // namespace

ZmoRef<QoxTemplate> QoxTaperEdgeTemplateBuilder(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = QoxTaperEdge::g_guid,
                                                        .name = TvxMessage::kTaperEdgeTemplateName,
                                                        .compute = TaperEdgeComputer,
                                                        .icon = kIcon,
                                                        .args = EdgeArgs()});
}

ZmoRef<QoxTemplate> QoxTaperShadowTemplateBuilder(ZmoSegment* segment) {
  std::vector<QoxTemplateArg> args = EdgeArgs();
  // Cuts the list to the shadow's 19 arguments, which drops the last two, material add and
  // absolute angle. An argument inserted further up would push another one over this edge.
  args.resize(QoxTaperShadow::kCount);
  // The shadow works on one plain body, and TaperShadowComputer reads the slot as QoxBody, so the
  // matched body of the edge is replaced here.
  args[QoxTaperShadow::kBody] = QoxRewrittenArg<QoxBody>(TvxMessage::kTaperBodyName);
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = QoxTaperShadow::g_guid,
                                                        .name = TvxMessage::kTaperShadowName,
                                                        .compute = TaperShadowComputer,
                                                        .icon = kIcon,
                                                        .args = args});
}

ZmoRef<QoxTemplateArgInfo> CreateTemplateArgInfo(ZmoSegment* segment, const QoxTemplateArg& arg,
                                                 const std::wstring& name,
                                                 const std::wstring& description) {
  return Zmo::New<QoxTemplateArgInfo>(segment, arg, name, description);
}

// Each step compares the stored revision with one threshold and fills the slots that came with it,
// so an old feature passes through several steps in one call. The result is true as soon as one
// step applied, and the status is always 0.
bool QoxTaperEdgeStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  if (instance->HasSharedTemplate()) {
    if (revision < TvxFeatureRevision::kTaperDimensions) {
      instance->SetState(kDimensions, NewState<QoxFeatureDimInfoState>(instance));
      changed = true;
    }
    if (revision < TvxFeatureRevision::kTaperEdgeKinds) {
      AddTaperKindStates(instance, QoxTaperType::kFixedEdges);
      changed = true;
    }
  }
  // The call stands to the left of the operator on purpose: the other way round, an earlier change
  // would short-circuit it and the tagging version would not be set.
  changed = UpgradeTaggingVersions(instance, revision) || changed;
  if (revision < TvxFeatureRevision::kBodySets) {
    // Without a face set the state is not converted, yet the step still counts as a change.
    if (instance->GetState<QoxFaceSet>(kFaces))
      QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(instance, kBody);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kTaperSplitTools) {
    AddSplitToolStates(instance);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kTaperFlag18) {
    instance->SetState(kFlag18, NewState<QoxBool>(instance, true));
    changed = true;
  }
  // A feature older than this step and the next gets a null absolute angle here and false right
  // after, so the order of the two must stay.
  if (revision < TvxFeatureRevision::kTaperEdgeMaterialAdd) {
    instance->SetNullState(kMaterialAdd);
    instance->SetNullState(kAbsoluteAngle);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kTaperEdgeAbsoluteAngle) {
    // Older features get false, whereas a new preview packet starts with true.
    instance->SetState(kAbsoluteAngle, NewState<QoxBool>(instance, false));
    changed = true;
  }
  return changed;
}

// Works like the upgrade of the taper edge, but first moves the shadow's old, shorter layout to
// the shared one. It ends at flag 18, the last state a shadow has.
bool QoxTaperShadowStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  if (instance->HasSharedTemplate()) {
    // The layout before the relayout: angle 2, body 3, dimensions 4.
    if (revision < TvxFeatureRevision::kTaperDimensions) {
      // The literal 4 is the old index of the dimensions. This has to run before the move below,
      // which reads slot 4.
      instance->SetState(4, NewState<QoxFeatureDimInfoState>(instance));
      changed = true;
    }
    if (revision < TvxFeatureRevision::kTaperShadowLayoutOfTaperEdge) {
      // All three are read before anything is written, because the old and new slots overlap: the
      // angle goes from 2 to 3, the body from 3 to 4, the dimensions from 4 to 5. Writing the
      // angle first would overwrite the body. Slot 2 then becomes the fixed edges, which a shadow
      // leaves null.
      const auto angle = instance->GetState<QoxReal>(2);
      const auto body = instance->GetState<QoxBody>(3);
      const auto dimensions = instance->GetState<QoxFeatureDimInfoState>(4);
      instance->SetNullState(kFixedEdges);
      instance->SetState(kAngle, angle);
      instance->SetState(kBody, body);
      instance->SetState(kDimensions, dimensions);
      AddTaperKindStates(instance, QoxTaperType::kShadow);
      changed = true;
    }
    changed = UpgradeTaggingVersions(instance, revision) || changed;
  }
  if (revision < TvxFeatureRevision::kTaperSplitTools) {
    AddSplitToolStates(instance);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kTaperFlag18) {
    instance->SetState(kFlag18, NewState<QoxBool>(instance, true));
    changed = true;
  }
  return changed;
}

bool QoxFeatureInterfaceTaperBase::MatchPredecessors(const Feature& feature,
                                                     const QoxNodeSet& candidates,
                                                     uint32_t /*version*/,
                                                     PredecessorMatch& match) const {
  // Adds the source of the pull direction to the references of the feature itself, so a taper can
  // be matched by its direction as well.
  std::vector<ZmoRef<QoxBrepId>> ids = GetPredecessorBrepIds(feature, PullIds(feature));
  // Faces come and go with the body; it is the other references that tie a taper to its place.
  std::erase_if(ids, ZmoIs<QoxFaceId>);
  return MatchFirstMadeOutside(feature, ids, candidates, match);
}

bool QoxFeatureInterfaceTaperBase::HasMergedFaceDependency(const Feature& feature,
                                                           const QoxNodeSet& features) const {
  const auto faces = feature->GetState<QoxFaceSet>(kFaces);
  if (!faces) return false;
  const auto& fragment = feature->GetFragment();
  // Goes through the names merged into each tapered face and looks up the feature that made each
  // one. The first maker found in the given set settles the answer.
  for (const ObxFACE& face : faces->GetModelerFaces())
    for (const FqxName& name : FqxNameUtil::GetMergedFaceNames(face)) {
      // Names of other kinds are passed over before their feature tag is looked up.
      if (name->kind != FqxNameKind::kProtoFeatureFace) continue;
      const auto maker = QoxFeatureUtil::GetFeature(fragment, name.GetFeatureTag());
      if (maker && features.Contains(maker)) return true;
    }
  return false;
}

QoxFeatureInterfaceTaperEdge::QoxFeatureInterfaceTaperEdge()
    : QoxFeatureInterfaceTaperBase(kEdgeTraits) {}

// Appends to the list without clearing it. A matched body can stand for several bodies, and null
// entries among them are skipped.
void QoxFeatureInterfaceTaperEdge::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto matched = feature->GetState<QoxMatchedBody>(kBody))
    for (const auto& body : matched->GetBodies())
      if (body) bodies.push_back(body);
}

void QoxFeatureInterfaceTaperEdge::FeaturePostRestoreMigrate(const Feature& feature,
                                                             const ZmoMetaType* stored_type,
                                                             uint32_t revision) const {
  // Features at or past this revision need nothing. Older ones are only added to the migration
  // context here, and if the segment gives no context for this step, the feature is left as it is.
  if (revision >= TvxFeatureRevision::kTaperEdgeMigrated) return;
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(feature.GetTargetSegment(), stored_type,
                                                         kMigrationStep))
    context->Add(feature);
}

QoxFeatureInterfaceTaperShadow::QoxFeatureInterfaceTaperShadow()
    : QoxFeatureInterfaceTaperBase(kShadowTraits) {}

// Adds at most one body, as the shadow's slot holds a plain QoxBody; if the state is missing, the
// list stays unchanged.
void QoxFeatureInterfaceTaperShadow::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (const auto body = feature->GetState<QoxBody>(QoxTaperShadow::kBody)) bodies.push_back(body);
}
