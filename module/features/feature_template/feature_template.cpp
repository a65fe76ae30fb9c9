/*
 * Answers the host's questions about instances of a feature template, either from the template
 * (its fragment and its info attribute) or from the states of the instance. The small helpers lead
 * from a feature to its template and on to the embedded or complex one, passing null along, so a
 * caller tests only the last result. States are read only once their count agrees with the
 * template's arguments. The queries write to nothing but their output arguments;
 * MotivaStateUpgrade, which is reached through the traits table, is the one function here that
 * changes an instance.
 */
#include "module/features/feature_template/feature_template.h"

#include "module/resources/message_ids.h"
#include "module/storage/feature_revisions.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/templates/template_info_attribute.h"
#include "platform/services/feat_ext_lib_util.h"

namespace {

using namespace QoxFeatExtLib;

// The category that a single placed feature must answer for the instance to answer it too.
constexpr uint32_t kSingleFeatureCategory = 2;
constexpr uint32_t kOtherCategory = 1;
// Bodies of this type stay within the template and are not the instance's output.
constexpr auto kTemplateOwnBody = static_cast<Gyx::BodyType>(2);

constexpr FeatureTraits kTraits{
    .type_number = 539,
    .object_type = 0x5008900,
    .name = TvxMessage::kFeatureTemplateName,
    .kind_code = 20,
    .upgrade = MotivaStateUpgrade,
    .flag16 = true,
    .flag17 = true,
    .flag20 = true,
    .extractable = true,
    .flag25 = true,
    .value30 = 14,
    .flag31 = true,
};

ZmoRef<QoxTemplate> TemplateOf(const ZmoRef<QoxFeature>& feature) {
  return feature ? feature->GetTemplate() : nullptr;
}

ZmoRef<QoxComplexTemplate> ComplexTemplateOf(const ZmoRef<QoxFeature>& feature) {
  return ZmoCast<QoxComplexTemplate>(TemplateOf(feature));
}

// Null in three cases: the feature has no template, its template is not embedded, or the embedded
// template is not a complex one.
ZmoRef<QoxComplexTemplate> EmbeddedTemplateOf(const ZmoRef<QoxFeature>& feature) {
  const auto of = TemplateOf(feature);
  return of && of->IsEmbedded() ? ZmoCast<QoxComplexTemplate>(of) : nullptr;
}

ZmoRef<QoxTemplateInfoAttribute> InfoOf(const ZmoRef<QoxTemplate>& of) {
  return of ? of->FindAttribute<QoxTemplateInfoAttribute>() : nullptr;
}

// The states of an instance stand for its template's arguments only while there is one for each.
bool StatesMatchArguments(const QoxFeature& feature) {
  const auto& of = feature.GetTemplate();
  // Three states against two arguments give false, and so does a feature without a template.
  return of && feature.GetStates().size() == of->GetArgs().size();
}

}  // namespace

// Runs two independent steps and returns true if either applied. The status is 0 unless the
// template's info attribute names an action to follow the migration.
bool MotivaStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status) {
  *status = 0;
  bool changed = false;
  // The comparison is strict: an instance stored at kBodySets itself is left alone by this step.
  if (revision < TvxFeatureRevision::kBodySets && instance->HasSharedTemplate()) {
    QoxFeatureMigrateUtil::ChangeMotivaStateForMultiBody(instance);
    changed = true;
  }
  // Owed by every instance of a migrated template, whatever its revision.
  if (const auto info = InfoOf(instance->GetTemplate()); info && info->IsMigrated()) {
    const QoxTemplateInfoAttribute::PostMigrateAction action = info->GetPostMigrateAction();
    // Action 0 leaves the instance unmarked, but the upgrade still reports a change.
    if (action != 0) QoxFeatureMigrateUtil::MigrationMarkEdited(instance, action);
    *status = action;
    changed = true;
  }
  return changed;
}

QoxFeatureInterfaceMotiva::QoxFeatureInterfaceMotiva() : QoxFeatureInterface(kTraits) {}

bool QoxFeatureInterfaceMotiva::MotivaSupportsMultiBody(ZmoRef<QoxComplexTemplate> of) {
  const SvxFeatExtLibUtil* features = SvxFeatExtLibUtil::Get();
  if (!features || !of || !of->GetFragment()) return false;
  // Keeps a template without features from passing, since the loop alone would find nothing to
  // object to.
  bool any = false;
  for (const auto& node : of->GetFragment()->GetNodes()) {
    const auto feature = ZmoCast<QoxFeature>(node);
    if (!feature) continue;
    if (!features->FeatureSupportsMultiBody(feature)) return false;
    any = true;
  }
  return any;
}

// Looks at the top-level nodes only, where MotivaSupportsMultiBody walks all nodes of the
// fragment. One feature that answers 2, among nodes that are no features, gives 2; a second
// feature beside it gives 1, whatever that one would answer.
uint32_t QoxFeatureInterfaceMotiva::GetFeatureCategory18(const Feature& feature, bool flag) const {
  const auto of = EmbeddedTemplateOf(feature);
  const SvxFeatExtLibUtil* features = SvxFeatExtLibUtil::Get();
  if (!of || !features) return kOtherCategory;
  ZmoRef<QoxFeature> single;
  for (const auto& node : QoxBrowserUtil::GetTopLevelBrowserNodes(of->GetFragment())) {
    const auto placed = ZmoCast<QoxFeature>(node);
    if (!placed) continue;
    if (single) return kOtherCategory;  // a second feature
    if (features->FeatureCategoryQuery(placed, flag) != kSingleFeatureCategory)
      return kOtherCategory;
    single = placed;
  }
  return single ? kSingleFeatureCategory : kOtherCategory;
}

// The return value says whether an answer is stored, and the flag carries it only if wanted. With
// wanted false, a stored answer of true still gives a return of true and a flag of false.
bool QoxFeatureInterfaceMotiva::QueryFeatureFlag27(const Feature& feature, bool wanted,
                                                   bool& flag) const {
  flag = false;
  const auto info = InfoOf(TemplateOf(feature));
  if (!info || !info->HasAnswer()) return false;
  if (wanted) flag = info->GetAnswer();
  return true;
}

// The flag is true even when the call returns false. An embedded template without a fragment
// returns true with a null source.
bool QoxFeatureInterfaceMotiva::GetLinkedSource(const Feature& feature, ZmoRef<QoxFragment>& source,
                                                bool& flag) const {
  flag = true;
  const auto of = EmbeddedTemplateOf(feature);
  source = of ? of->GetFragment() : nullptr;
  return of != nullptr;
}

// Appends to the caller's list without clearing it, and leaves it as it was when states and
// arguments differ in number.
void QoxFeatureInterfaceMotiva::GetTargetBodies(const Feature& feature, Bodies& bodies) const {
  if (!feature || !StatesMatchArguments(*feature)) return;
  for (const auto& state : feature->GetStates())
    if (const auto matched = ZmoCast<QoxMatchedBody>(state))
      for (const auto& body : matched->GetBodies())
        if (body->GetType() != kTemplateOwnBody) bodies.push_back(body);
}

// The position of the first matched-body state: with such states at 1 and 2, the answer is 1. The
// count check lets that position stand for an argument of the template as well.
uint32_t QoxFeatureInterfaceMotiva::GetBodyIndex(const Feature& feature) const {
  if (!feature || !StatesMatchArguments(*feature)) return kNoBodyIndex;
  const QoxStates& states = feature->GetStates();
  for (size_t index = 0; index < states.size(); ++index)
    if (ZmoCast<QoxMatchedBody>(states[index])) return static_cast<uint32_t>(index);
  return kNoBodyIndex;
}

bool QoxFeatureInterfaceMotiva::MultipleBodiesAllowed(const Feature& feature) const {
  const auto of = ComplexTemplateOf(feature);
  return of && MotivaSupportsMultiBody(of);
}
