// The feature that adds the copy of a source body to a solid of the part.
#include <ranges>

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/bodies/features/body_feature_run.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/documents/derived_part.h"
#include "module/resources/message_ids.h"
#include "platform/derive/collector.h"
#include "platform/kernel/boolean.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"

namespace {

using namespace QoxFeatExtLib;

constexpr FeatureTraits kTraits{.type_number = 546,
                                .object_type = QoxDerivedFeatureInterface::kObjectType,
                                .name = TvxMessage::kDerivedBodyCopierName,
                                .kind_code = QoxDerivedFeatureInterface::kKindCode,
                                .feature_body = FeatureBodyType::kToolBody};

bool IsReducedMemoryFeature(const ZmoRef<QoxFeature>& feature) {
  return feature && feature.Peek()->FindAttribute<QoxRMMFeatureAttribute>();
}

bool MakesSingleBody(const QoxDerivedCopier* copier) {
  return copier && !copier->IsFlagOn(kQoxLinkedFlag) && !copier->IsMSB();
}

bool IsLastActiveCopier(const BodyFeatureRun& run) {
  auto children = run.Collector()->GetChildren();
  QoxBrowserUtil::SortInBrowserOrder(children);
  for (const auto& child : children | std::views::reverse) {
    const auto feature = ZmoCast<QoxFeature>(child);
    if (feature == run.Feature()) return true;
    if (QoxDerivedBodyUtil::IsOfType(feature, QoxDerivedBodyCopier::g_guid) &&
        !IsReducedMemoryFeature(feature) && feature.Peek()->IsUnsuppressed())
      return false;
  }
  return false;
}

// The names carry the tagging feature in place of this one, as they would in the part.
WyxResult Accumulate(const BodyFeatureRun& run) {
  const FqxFeatureTag derive_tag = run.TagOfDerive();
  if (derive_tag.empty()) return {};
  FqxFeatureTag tag = run.FullTag();
  const FqxFeatureTagEntry own{run.Feature().Peek()->GetNodeId(), kFqxNoIndex};
  if (const auto entry = std::ranges::find(tag, own); entry != tag.end()) tag.erase(entry);
  tag.push_back(derive_tag.front());
  return run.Accumulate(tag, derive_tag);
}

WyxResult AddToTarget(const BodyFeatureRun& run) {
  ScopedBody copy;
  if (WyxResult copied = run.CopyCached(copy); !copied.Succeeded()) return copied;
  FqxNameUtil::StripFeatureTagAttrib(*copy);
  FqxNameUtil::SetFeatureTagDerived(run.OwnIdentifier(), *copy);

  const ObxBODY blank = run.Target()->GetModelerBody();
  if (!blank) {
    run.Target()->SetModelerBody(copy.Release());
    return {};
  }
  const bool is_single_body = MakesSingleBody(run.Copier()) && run.Collector();
  const bool merge_faces = !is_single_body || run.Collector()->Has(CollectorFlag::kMergeFaces);
  const WyxResult united = obx::boolean(*copy, blank, ObxBooleanType::kUnite, {merge_faces});
  if (!united.Succeeded() || !is_single_body || !IsLastActiveCopier(run)) return united;
  // Later features of the part must not merge the faces that the derive kept apart.
  return obx::add_no_merge_attributes(blank);
}

WyxResult DerivedBodyCopierComputer(QoxComputeContext* context, QoxStates& states) {
  BodyFeatureRun run(*context, states);
  const auto fragment = run.Target() ? run.Target()->GetFragment() : nullptr;
  const auto part = fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
  if (!part || !run.Cached()) return Wyx::kInputMissing;

  // Both its bodies are the target, so it has nothing to add.
  if (IsReducedMemoryFeature(run.Feature())) {
    FqxNameUtil::SetFeatureTagFaces(run.OwnIdentifier(), run.Target()->GetModelerBody());
    return {};
  }
  if (!run.FetchSource()) return Wyx::kInputMissing;
  if (!run.IsAccumulating() && run.Cached()->IsNull()) return {};

  const WyxResult result = run.IsAccumulating() ? Accumulate(run) : AddToTarget(run);
  if (result.Succeeded()) part->NoteModifiedBody(run.Target()->GetNodeId());
  return result;
}

ZmoRef<QoxTemplate> CreateDerivedBodyCopierTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(
      segment, QoxTemplateInfo{.guid = QoxDerivedBodyCopier::g_guid,
                               .name = TvxMessage::kDerivedBodyCopierName,
                               .compute = DerivedBodyCopierComputer,
                               .icon = QoxDerivedFeatureInterface::kIcon,
                               .args = {QoxInputArg<QoxBody>(), QoxRewrittenArg<QoxBody>(),
                                        QoxInputArg<QoxDPCState>()}});
}

QoxTemplateFactory g_factory(QoxDerivedBodyCopier::g_guid, TvxMessage::kDerivedBodyCopierName,
                             CreateDerivedBodyCopierTemplate);

}  // namespace

QoxFeatureInterfaceDerivedBodyCopier::QoxFeatureInterfaceDerivedBodyCopier()
    : QoxDerivedSolidFeatureInterface(kTraits) {}

TypeOfBody QoxFeatureInterfaceDerivedBodyCopier::TypeOfOutputBody(const Feature& feature) const {
  return IsReducedMemoryFeature(feature) ? TypeOfBody::kSolid : TypeOfBody::kAsInput;
}

void QoxFeatureInterfaceDerivedBodyCopier::GetExtraDependencies(
    const Feature& feature, QoxDependencies* dependencies) const {
  if (const auto state = feature.Peek()->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState))
    dependencies->Add(state.Peek()->Get());
}
