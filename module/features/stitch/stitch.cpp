/*
 * Defines the stitch as the model and its storage see it: the template with its states, the
 * upgrade of stored instances, and the answers about which body a stitch targets and of what type
 * its output is. Old stitches are brought forward in two ways. KnitStateUpgrade adds states and
 * attributes to an instance by its stored revision, while FeaturePostRestoreMigrate queues
 * features whose result was always in kBody, and QoxKnitInputMigrator later moves those results
 * into the layout that KnitComputer reads.
 */
#include "module/features/stitch/stitch.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"

#include "module/features/stitch/bad_edges_attrib.h"
#include "platform/kernel/sheets.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/notification.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/simple_states.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/templates/template_factory.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE_TRANSIENT(QoxKnitBadEdgesAttrib);

namespace {

using namespace QoxKnit;
using namespace QoxFeatExtLib;

constexpr uint32_t kIcon = 2088;

// Handed to the base class by the constructor of QoxFeatureInterfaceKnit; this is how
// KnitStateUpgrade becomes known to the feature interface.
constexpr FeatureTraits kTraits{
    .type_number = 523,
    .object_type = 0x5010A00,
    .name = TvxMessage::kStitchName,
    .upgrade = KnitStateUpgrade,
    .flag16 = false,
    .feature_body = FeatureBodyType::kOtherBodies,
};

// Both objects are constructed during static initialization, and no code here calls them by name.
// The factory ties g_guid to KnitTemplateBuilder.
QoxTemplateFactory factory(g_guid, TvxMessage::kStitchName, KnitTemplateBuilder);
QoxKnitInputMigrator migrator;

// Null when the container of the fragment is not a part; the callers check for that.
ZmoRef<QoxPart> PartOf(const QoxInstance& instance) {
  return ZmoCast<QoxPart>(instance.GetFragment()->GetContainer());
}

// Never replaces a scheme that is already there. An instance for which the upgrade calls this with
// version 1 and then with version 2 therefore keeps 1, so the names it was built with go on
// matching.
void AddTaggingScheme(QoxInstance& instance, uint32_t version) {
  if (!instance.FindAttribute<QoxTaggingSchemeVersionAttribute>())
    Zmo::New<QoxTaggingSchemeVersionAttribute>(&instance, &instance, kTaggingKey, version,
                                               NamingVersion_R10(), MatchingVersion_R10());
}

// A stitch of the part's single body always closed it; one of another body was a surface.
void MatchBody(QoxInstance& instance) {
  // Read before the state is changed for multiple bodies below, because the comparison with the
  // part's solid needs the body itself.
  const auto body = instance.GetState<QoxBody>(kBody);
  const auto part = PartOf(instance);
  if (body) QoxFeatureMigrateUtil::ChangeFeatureStateForMultiBody(&instance, kBody);
  // Without a body or a part this is false, and the stitch is then set to keep surfaces.
  const bool solid = body && part && body == part->GetStoredSolidBody();
  const ZmoRef<QoxFragment>& fragment = instance.GetFragment();
  instance.SetState(kKeepSurface, Zmo::New<QoxBool>(part ? ZmoPlace(part) : ZmoPlace(fragment),
                                                    fragment, !solid));
}

// The kernel body that the stitch results in, from the new body or the matched one as
// kMakesNewBody says. Null when the state, the body or its geometry is missing; a missing flag
// counts as a rewritten body.
ObxBODY ModelerBodyOf(const QoxFeature& feature) {
  const auto new_body = feature.GetState<QoxBool>(kMakesNewBody);
  if (new_body && new_body->GetValue()) {
    const auto body = feature.GetState<QoxBody>(kNewBody);
    return body ? body->GetModelerBody() : ObxBODY();
  }
  const auto matched = feature.GetState<QoxMatchedBody>(kBody);
  const auto body = matched ? matched->GetBody() : nullptr;
  return body ? body->GetModelerBody() : ObxBODY();
}

}  // namespace

ZmoRef<QoxKnitBadEdgesAttrib> QoxKnitBadEdgesAttrib::CreateQoxKnitBadEdgesAttrib(
    const ZmoRef<QoxFeature>& feature) {
  if (!feature) return {};
  return Zmo::New<QoxKnitBadEdgesAttrib>(Zmo::TransientSegment(Zmo::kNotTransacted), feature);
}

// The arguments stand in the order of QoxKnit::State, because the states are read by those
// indices. The fourth, at index 3, is kMakesNewBody, for instance; a new state belongs at the end
// of both lists.
ZmoRef<QoxTemplate> KnitTemplateBuilder(ZmoSegment* segment) {
  const std::vector args{
      QoxInputArg<QoxBodyStateSet>(TvxMessage::kStitchSheetsName),
      QoxRewrittenArg<QoxMatchedBody>(),
      QoxResultArg<QoxBody>(),
      QoxInputArg<QoxBool>(),
      QoxInputArg<QoxReal>(TvxMessage::kStitchToleranceName),
      QoxInputArg<QoxBool>(),
  };
  return Zmo::New<QoxPrimitiveTemplate>(segment, QoxTemplateInfo{.guid = g_guid,
                                                                 .name = TvxMessage::kStitchName,
                                                                 .compute = KnitComputer,
                                                                 .icon = kIcon,
                                                                 .args = args});
}

// The steps run from the oldest change to the newest, and an instance passes through those that
// came after its stored revision. Their order matters, since a tagging scheme set by an earlier
// step is left alone by AddTaggingScheme.
bool KnitStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  // An instance without a shared template is left as it was stored.
  if (!instance->HasSharedTemplate()) return false;
  bool changed = false;
  if (revision < TvxFeatureRevision::kStitchTaggingScheme) {
    QoxTaggingSchemeVersionAttribute::SetVersionOf(instance, kTaggingKey, 0);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kStitchSecondTaggingScheme) {
    AddTaggingScheme(*instance, 1);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kStitchTolerance) {
    const ZmoRef<QoxFragment>& fragment = instance->GetFragment();
    instance->SetState(kTolerance,
                       Zmo::New<QoxReal>(instance, fragment, kDefaultTolerance, kQoxDistance));
  }
  if (revision < TvxFeatureRevision::kBodySets) {
    MatchBody(*instance);
    changed = true;
  }
  if (revision < TvxFeatureRevision::kStitchThirdTaggingScheme) {
    AddTaggingScheme(*instance, 2);
    changed = true;
  }
  return changed;
}

QoxFeatureInterfaceKnit::QoxFeatureInterfaceKnit() : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceKnit::FeaturePostRestoreMigrate(const Feature& feature,
                                                        const ZmoMetaType* stored_type,
                                                        uint32_t revision) const {
  // Features of the last old revision itself are still migrated, so the comparison excludes just
  // the later ones.
  if (revision > kLastRevisionWithOneBody) return;
  // The revision given here is the one under which QoxKnitInputMigrator is constructed, and the
  // two must agree. This merely queues the feature; its states change in Migrate.
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(feature), stored_type,
                                                         kLastRevisionWithOneBody))
    context->Add(feature);
}

// Appends at most one body and leaves what the list already holds. Without kMakesNewBody nothing
// is added, as it is not known which state holds the result.
void QoxFeatureInterfaceKnit::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  const auto new_body = feature->GetState<QoxBool>(kMakesNewBody);
  if (!new_body) return;
  if (new_body->GetValue()) {
    if (const auto body = feature->GetState<QoxBody>(kNewBody)) bodies.push_back(body);
  } else if (const auto matched = feature->GetState<QoxMatchedBody>(kBody)) {
    // The first of several matched bodies stands for the target here, although KnitComputer
    // refuses to stitch into more than one.
    if (const QoxBodies targets = matched->GetBodies(); !targets.empty())
      bodies.push_back(targets.front());
  }
}

// The setting to keep surfaces decides before any geometry is looked at. A stitch without a body
// yet is reported as a solid, an open body as a surface and a closed one as kAsInput.
TypeOfBody QoxFeatureInterfaceKnit::TypeOfOutputBody(const Feature& feature) const {
  const auto keep_surface = feature->GetState<QoxBool>(kKeepSurface);
  if (keep_surface && keep_surface->GetValue()) return TypeOfBody::kSurface;
  const ObxBODY body = ModelerBodyOf(*feature);
  if (!body) return TypeOfBody::kSolid;
  return obx::contains_open_volume_comprehensive_test(body) ? TypeOfBody::kSurface
                                                            : TypeOfBody::kAsInput;
}

QoxKnitInputMigrator::QoxKnitInputMigrator()
    : ZmoSegmentMigrator(L"QoxKnitInputMigrator", 0,
                         {{ZmoMeta<QoxFeature>::Get(), kLastRevisionWithOneBody}}) {}

void QoxKnitInputMigrator::Migrate(ZmoSegmentMigrationContextZmoRef* context) {
  // Moving states into the newer layout is no edit that a document's users must hear of.
  const NlxNotificationPreventer quiet(true);
  for (size_t i = 0; i < context->Objects(); ++i) {
    const auto feature = ZmoCast<QoxFeature>(context->Object(i));
    // The migrator is registered for QoxFeature as a whole, so features of other templates are
    // passed over.
    if (!feature || feature->GetTemplateGUID() != g_guid) continue;
    // A stitch outside a part has no body of its own to migrate; the others still do.
    const auto part = PartOf(*feature);
    if (!part) continue;

    // The body is fetched before kBody is set to null below, which would lose it.
    const auto matched = feature->GetState<QoxMatchedBody>(kBody);
    const auto body = matched ? matched->GetBody() : nullptr;
    // The part's own solid goes on being rewritten in kBody. Anything else, a stitch without a
    // body included, becomes a stitch that makes a new body.
    const bool solid = body && body == part->GetStoredSolidBody();
    if (solid) {
      feature->SetNullState(kNewBody);
    } else {
      feature->SetState(kNewBody, body);
      feature->SetNullState(kBody);
      // The body is now the stitch's own result: gathered for its input as well, it would feed
      // the feature that makes it.
      if (const auto collector =
              feature->GetFragment()->GetFirstTypePredecessor<QoxStateCollector>(feature))
        collector->Remove(body);
    }
    const ZmoRef<QoxFragment>& fragment = feature->GetFragment();
    // Has to agree with the states set above: true sends KnitComputer to kNewBody, false to kBody.
    feature->SetState(kMakesNewBody, Zmo::New<QoxBool>(fragment, fragment, !solid));
  }
}
