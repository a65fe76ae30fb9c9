/*
 * Describes the emboss feature to the rest of the program and brings stored instances up to the
 * present layout of states. The template lists the arguments and names EmbossComputer as the
 * compute function. The upgrade runs its steps from the oldest change to the newest, and later
 * steps build on what earlier ones have written. The feature interface answers which body is the
 * target and whether the feature works in place.
 */
#include "module/features/emboss/emboss.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/geometry/vector3.h"
#include "platform/model/parameters/real.h"
#include "platform/model/profiles/wire_set.h"
#include "platform/model/references/matched_entity.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/styles/render_styles.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/emboss_name_util.h"
#include "platform/naming/face_color.h"
#include "platform/storage/loading.h"

namespace {

using namespace QoxEmboss;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2089;

constexpr uint32_t kFirstTaggingVersion = 0;

constexpr FeatureTraits kTraits{
    .type_number = 521,
    .object_type = 0x5010800,
    .name = TvxMessage::kEmbossName,
    .kind_code = 32,
    .upgrade = QoxEmbossStateUpgrade,
    .flag16 = false,
    .body_index = kBody,
};

// Used only through its construction at program start; no other code here mentions it.
QoxTemplateFactory factory(g_guid, TvxMessage::kEmbossName, QoxEmbossTemplateBuilder);

// The colour used to be kept on the faces alone.
void AddBottomStyleStates(QoxInstance& instance) {
  // Reads kBody as a single QoxBody, the form it has before MatchBody converts it. This step must
  // therefore run before that one.
  const auto body = instance.GetState<QoxBody>(kBody);
  const std::vector<ObxFACE> bottoms =
      FqxEmbossNameUtil::GetBottomFaces(body ? body->GetModelerBody() : ObxBODY(),
                                        FqxFeatureIdentifier::OfNode(instance.GetNodeId()));
  const auto color =
      bottoms.empty() ? std::nullopt
                      : FqxFFColorUtil::GetFFColorData(FqxFFColorKind::kFeature, bottoms.front());

  const ZmoRef<QoxFragment>& fragment = instance.GetFragment();
  // Bottom faces without a colour are taken as a wish for none, so the flag is set. With no bottom
  // faces there is nothing to judge by: the flag stays off and the style is empty.
  instance.SetState(kNoBottomColor,
                    Zmo::New<QoxBool>(fragment, fragment, !bottoms.empty() && !color));
  instance.SetState(kBottomStyle,
                    Zmo::New<QoxString>(fragment, fragment, color ? color->name : L""));
}

// Only an instance inside a part gets its body converted. In any other container the state is set
// to null, which GetTargetBodies answers with no body.
void MatchBody(QoxInstance& instance) {
  if (ZmoIs<QoxPart>(instance.GetFragment()->GetContainer()))
    QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(&instance, kBody);
  else
    instance.SetNullState(kBody);
}

void MigrateStyleName(const QoxInstance& instance) {
  const auto style = instance.GetState<QoxString>(kBottomStyle);
  if (!style) return;
  // A name that has no migrated form is left as it is.
  if (const auto name = QoxRenderStyles::GetMigratedStyleName(
          instance.GetFragment()->GetContainer(), style->GetValue()))
    style->SetValue(*name);
}

// A state that is missing reads as off.
bool IsOn(const QoxFeature& feature, State state) {
  const auto flag = feature.GetState<QoxBool>(state);
  return flag && flag->GetValue();
}

}  // namespace

ZmoRef<QoxTemplate> QoxEmbossTemplateBuilder(ZmoSegment* segment) {
  // The position of each argument is the index under which its state is found, so the order has to
  // agree with the State enum. New arguments belong at the end, where AddBottomStyleStates adds
  // its two states to older instances.
  const std::vector args{
      QoxInputArg<QoxOperationEnum>(TvxMessage::kEmbossOperationName),
      QoxInputArg<QoxWireSet>(TvxMessage::kEmbossProfilesName),
      QoxInputArg<QoxVector3>(TvxMessage::kEmbossDirectionName),
      QoxInputArg<QoxBool>(TvxMessage::kEmbossReverseName),
      QoxInputArg<QoxBool>(),
      QoxInputArg<QoxReal>(TvxMessage::kEmbossDepthName),
      QoxInputArg<QoxReal>(TvxMessage::kEmbossTaperName),
      QoxInputArg<QoxBool>(TvxMessage::kEmbossCapWithPlanesName),
      QoxInputArg<QoxBool>(TvxMessage::kEmbossWrapName),
      QoxInputArg<QoxFaceSet>(TvxMessage::kEmbossWrapFaceName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxResultArg<QoxFeatureDimInfoState>(TvxMessage::kEmbossDimensionsName),
      QoxInputArg<QoxBool>(),
      QoxInputArg<QoxString>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kEmbossName,
                                                                 .compute = EmbossComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

bool QoxEmbossStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  if (!instance->HasSharedTemplate()) return false;
  if (revision < TvxFeatureRevision::kEmbossBottomStyle) AddBottomStyleStates(*instance);
  // An instance that already carries a version keeps it; only one without the attribute is set to
  // version 0.
  if (revision < TvxFeatureRevision::kEmbossTaggingScheme &&
      !instance->FindAttribute<QoxTaggingSchemeVersionAttribute>())
    QoxTaggingSchemeVersionAttribute::SetVersionOf(instance, kTaggingKey, kFirstTaggingVersion);
  if (revision < TvxFeatureRevision::kBodySets) MatchBody(*instance);
  // Comes after AddBottomStyleStates, so that a name just read from the faces is migrated as well.
  if (revision < TvxFeatureRevision::kEmbossNewStyleNames) MigrateStyleName(*instance);
  return revision < TvxFeatureRevision::kBodySets;
}

QoxFeatureInterfaceEmboss::QoxFeatureInterfaceEmboss() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceEmboss::FeaturePostRestoreMigrate(const Feature& feature,
                                                          const ZmoMetaType* stored_type,
                                                          uint32_t revision) const {
  // Data older than this is refused with a message instead of being converted. The result is
  // dropped because this function returns nothing.
  if (revision < TvxFeatureRevision::kEmbossOldestRead)
    (void)Zmo::MigrationNotSupported(stored_type, feature,
                                     L"Change in emboss data model for ECO.014");
}

FeatureBodyType QoxFeatureInterfaceEmboss::TypeOfFeatureBody(const Feature& feature,
                                                             bool as_tool) const {
  // An instance with too few states to hold kWrap is answered as in place before the flags are
  // read.
  if (!as_tool || feature->GetStates().size() <= kWrap) return FeatureBodyType::kInPlace;
  // Follows the choice in NewBuilder. Capping alone changes the blank and gives kInPlace; capping
  // with wrapping, or neither, makes a tool and gives kOtherBodies.
  const bool caps_with_planes = IsOn(*feature, kCapWithPlanes) && !IsOn(*feature, kWrap);
  return caps_with_planes ? FeatureBodyType::kInPlace : FeatureBodyType::kOtherBodies;
}

void QoxFeatureInterfaceEmboss::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto matched = feature->GetState<QoxMatchedBody>(kBody);
  // Reports one body at most, and none while the state is null or has no body matched.
  if (matched && matched->GetBody()) bodies.push_back(matched->GetBody());
}
