/*
 * Ties the feature that brings one occurrence's bodies into a derived assembly to the key builder
 * that knows the occurrence, and describes the feature's template, traits and stored fields.
 * State, copier, collector and failure are asked of the key builder, with a fallback for when
 * there is none. Features of one assembly also depend on their order in the browser, so a change
 * of suppression may mark them all edited. A compute enters at DerivedOccBooleanComputer, which
 * finds the feature in the context and hands it the body to work on.
 */
#include "module/derive/occurrences/body_occ_key_builder.h"

#include <algorithm>
#include <ranges>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/boolean_op.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/documents/component.h"
#include "platform/model/templates/template_factory.h"

TVQO_DEFINE(QoxDerivedOccFeature, "{BFB5EB93-43E8-11D4-851C-00C04F6B9CE8}", .revision = 3,
            .reads_older = {0, 1, 2}, .ignores_base_failure = true);

namespace {

using namespace QoxFeatExtLib;

constexpr uint16_t kRevisionWithKeyBuilder = 3;
constexpr uint32_t kIcon = 2070;

constexpr FeatureTraits kTraits{
    .type_number = 517,
    .object_type = 0x5008900,
    .name = TvxMessage::kOccFeatureName,
    .kind_code = 22,
    .non_intersect_operation = false,
    .body_index = QoxDerivedOccBoolean::kBody,
};

QoxTemplateFactory factory(QoxDerivedOccBoolean::g_guid, TvxMessage::kOccFeatureName,
                           CreateDerivedOccBooleanTemplate);

// A feature that is suppressed, whose boolean failed, or that just shows the shared body does not
// count as active. One without a key builder counts as long as it is unsuppressed.
bool AddsToSharedBody(const QoxDerivedOccFeature& feature) {
  const QoxBodyOccFeatKeyBuilder* key = feature.GetKeyBuilder().Peek();
  return feature.IsUnsuppressed() && !feature.IsFailedBooleanOperation() &&
         !(key && key->ShowsSharedBody());
}

}  // namespace

void QoxDerivedOccFeature::Fields(ZmoFields& f) {
  f(default_label_);
  // At revisions 0 to 2 the read ends here, after the label and the dropped boolean, so the
  // feature gets no key builder from the file. The accessors below have to cope with that.
  if (f.Revision() < kRevisionWithKeyBuilder) {
    // Its boolean is the occurrence record's now.
    f.Dropped<QoxDerivedBooleanOp>();
    return;
  }
  f(key_builder_);
  f(work_surface_id_);
}

ZmoRef<QoxDerivedAssemblyCopier> QoxDerivedOccFeature::GetDAC() const {
  if (key_builder_) return ZmoCast<QoxDerivedAssemblyCopier>(key_builder_.Peek()->GetCopier());
  // A feature of an older release, while its derive is upgraded, knows its copier only so.
  const auto* old = QoxDerivedOccFeaturePacket::get(this, false);
  return old ? old->Copier : nullptr;
}

ZmoRef<QoxDerivedAssembly> QoxDerivedOccFeature::GetDA() const {
  const auto copier = GetDAC();
  return copier ? copier.Peek()->GetDerivedAssembly() : nullptr;
}

ZmoRef<QoxDerivedOccDataCollector> QoxDerivedOccFeature::GetOccCollector() const {
  if (key_builder_) return key_builder_.Peek()->GetOccCollector();
  // Without a key builder the collector is looked for among the feature's parents in the browser;
  // the first one found is taken.
  for (const auto& parent : QoxBrowserUtil::GetBrowserParents(this))
    if (auto collector = ZmoCast<QoxDerivedOccDataCollector>(parent)) return collector;
  return {};
}

QoxOccurrencePtr QoxDerivedOccFeature::GetOcc() const {
  const auto collector = GetOccCollector();
  return collector ? collector.Peek()->GetOcc() : QoxOccurrencePtr();
}

DerivedState QoxDerivedOccFeature::GetState() const {
  // With no key builder the state is reported as mixed, so NoteSuppressionChanged does not take
  // such a feature for an intersecting one.
  return key_builder_ ? key_builder_.Peek()->GetState() : DerivedState::kMixed;
}

bool QoxDerivedOccFeature::IsFailedBooleanOperation() const {
  return key_builder_ && key_builder_.Peek()->IsFailedBooleanOperation();
}

void QoxDerivedOccFeature::GetAssociativeNodeSet(QoxNodeSet& nodes) const {
  const QoxDerivedAssembly* assembly = GetDA().Peek();
  if (!assembly) return;
  // Normally a feature answers for itself alone. For a work surface or in reduced memory, it
  // brings in the occurrence features of the whole assembly and its own collector; a work surface
  // adds the assembly's other child features as well.
  const bool as_work_surface = assembly->Has(CollectorFlag::kWorkSurface);
  if (!as_work_surface && !assembly->Has(CollectorFlag::kReducedMemory)) {
    nodes.Add(this);
    return;
  }
  nodes.AddAll(assembly->GetOccurrenceFeatures());
  if (as_work_surface) nodes.AddAll(assembly->GetChildrenOf<QoxFeature>());
  nodes.Add(GetOccCollector());
}

// The features of one derive have one set between them: the first that is asked adds it, and the
// derive with it, which follows them all anyway. So a thousand features cost one walk, not a
// thousand.
void QoxDerivedOccFeature::GetAssociativeNodes(QoxNodeSet& nodes) const {
  const auto assembly = GetDA();
  // The assembly's presence in the set is the sign that a feature of the same derive has been
  // asked before. A feature that finds no assembly adds nothing.
  if (!assembly || nodes.Contains(assembly)) return;
  GetAssociativeNodeSet(nodes);
  nodes.Add(assembly);
}

bool QoxDerivedOccFeature::HasNestedFragmentForNaming(ZmoRef<QoxFragment>& fragment,
                                                      bool& is_nested, bool wanted) const {
  // The answer is "nested" and the result true on every path. Whether there is a fragment shows in
  // `fragment` alone, which stays null when it is not wanted, the link is not live or the source
  // is missing.
  is_nested = true;
  fragment = nullptr;
  const QoxDerivedAssembly* assembly = GetDA().Peek();
  // A feature of an older file that is being upgraded may have no key builder yet.
  if (!wanted || !assembly || !key_builder_ || !assembly->IsLinkLive() ||
      assembly->Has(CollectorFlag::kSourceMissing))
    return true;
  if (const auto source = key_builder_.Peek()->GetSrcOccComp())
    fragment = source.Peek()->GetFragment();
  return true;
}

// Walks the browser entries from the end and succeeds if it meets this feature before another
// active one. With A, B, C in order and C suppressed, the walk passes C and finds B, so B is last;
// asked for A, it stops at B and gives false.
bool QoxDerivedOccFeature::IsLastActiveOccFeature() const {
  const QoxBrowserInfoAttribute* entry = QoxBrowserInfoAttribute::Of(GetDA());
  if (!entry) return false;
  for (const auto& child : std::views::reverse(entry->GetChildren())) {
    const auto collector = ZmoCast<QoxDerivedOccDataCollector>(child);
    const auto* feature = dynamic_cast<const QoxDerivedOccFeature*>(
        collector ? collector.Peek()->GetDerivedOccFeature().Peek() : nullptr);
    if (feature == this) return true;
    if (feature && AddsToSharedBody(*feature)) return false;
  }
  return false;
}

// The same walk from the front. With A failed and B active, B is first, and asking for C stops at
// B. Entries that are no occurrence collectors are passed over.
bool QoxDerivedOccFeature::IsFirstActiveOccFeature() const {
  const QoxBrowserInfoAttribute* entry = QoxBrowserInfoAttribute::Of(GetDA());
  if (!entry) return false;
  for (const auto& child : entry->GetChildren()) {
    const auto collector = ZmoCast<QoxDerivedOccDataCollector>(child);
    const auto* feature = dynamic_cast<const QoxDerivedOccFeature*>(
        collector ? collector.Peek()->GetDerivedOccFeature().Peek() : nullptr);
    if (feature == this) return true;
    if (feature && AddsToSharedBody(*feature)) return false;
  }
  return false;
}

// Another feature may now be the first to intersect, or the last and so the one that removes voids.
void QoxDerivedOccFeature::NoteSuppressionChanged() const {
  const QoxDerivedAssembly* assembly = GetDA().Peek();
  if (!assembly) return;
  const auto features = assembly->GetOccurrenceFeatures();
  // Suppression is not tested here, so an intersecting feature that has just been suppressed still
  // counts, and the others are marked edited because of it.
  const bool any_intersects = std::ranges::any_of(features, [](const auto& feature) {
    return ZmoCast<QoxDerivedOccFeature>(feature).Peek()->GetState() == DerivedState::kIntersect;
  });
  if (any_intersects || assembly->IsRemoveInternalVoids())
    for (const auto& feature : features) feature->MarkEdited();
}

void QoxDerivedOccFeature::SetDirectlySuppressed() {
  // The base class goes first, so that the new suppression is in place when the features are
  // marked edited.
  QoxFeature::SetDirectlySuppressed();
  NoteSuppressionChanged();
}

void QoxDerivedOccFeature::SetUnsuppressed() {
  QoxFeature::SetUnsuppressed();
  NoteSuppressionChanged();
}

// Since the link was broken, the feature is all that its key builder is there for.
void QoxDerivedOccFeature::PreDeleteNotify(QoxNodeSet& doomed) {
  // The entity is destroyed only when this feature itself is being deleted and the entity has no
  // parent. One that still hangs in the tree is left alone.
  const auto ent = key_builder_ && doomed.Contains(this) ? key_builder_->GetParent() : nullptr;
  if (ent && !ent->GetParent()) {
    ent->Destroy();
    // Cleared before the base class is notified, so that nothing reaches the key builder through
    // this feature once its entity is destroyed.
    key_builder_ = nullptr;
  }
  QoxFeature::PreDeleteNotify(doomed);
}

void QoxDerivedOccFeature::GetDependencies(QoxDependencies& dependencies) const {
  QoxFeature::GetDependencies(dependencies);
  // The cached body is not among the template's arguments, which hold just the rewritten body, so
  // it has to be named as a dependency here.
  if (key_builder_) dependencies.Add(key_builder_.Peek()->GetCachedBody());
}

ZmoRef<QoxTemplate> CreateDerivedOccBooleanTemplate(ZmoSegment* segment) {
  return Zmo::New<QoxPrimitiveTemplate>(segment,
                                        QoxTemplateInfo{.guid = QoxDerivedOccBoolean::g_guid,
                                                        .name = TvxMessage::kOccFeatureName,
                                                        .compute = DerivedOccBooleanComputer,
                                                        .icon = kIcon,
                                                        .args = {QoxRewrittenArg<QoxBody>()}});
}

// A free function has no feature of its own, so it takes the one recorded in the context. A
// missing record, or a feature of another type, ends the compute with kInputMissing before any
// body is touched.
WyxResult DerivedOccBooleanComputer(QoxComputeContext* context, QoxStates& states) {
  const auto* self = context->GetAttribute<QoxComputeContextThisPtrAttribute>();
  const auto feature = self ? ZmoCast<QoxDerivedOccFeature>(self->GetFeature()) : nullptr;
  if (!feature) return Wyx::kInputMissing;
  return feature->ComputeOccBody(*context, states.At<QoxBody>(QoxDerivedOccBoolean::kBody));
}

QoxFeatureInterfaceDerivedOccBoolean::QoxFeatureInterfaceDerivedOccBoolean()
    : QoxFeatureInterface(kTraits) {}

void QoxFeatureInterfaceDerivedOccBoolean::GetTargetBodies(const Feature& feature,
                                                           Bodies& bodies) const {
  // A feature that has no body yet adds nothing, and bodies already in the list stay.
  if (auto body = feature->GetState<QoxBody>(QoxDerivedOccBoolean::kBody))
    bodies.push_back(std::move(body));
}

TypeOfBody QoxFeatureInterfaceDerivedOccBoolean::TypeOfOutputBody(const Feature& feature) const {
  return feature && feature->IsSurfaceFeature() ? TypeOfBody::kSurface : TypeOfBody::kAsInput;
}

bool QoxFeatureInterfaceDerivedOccBoolean::HasNestedFragmentForNaming(const Feature& feature,
                                                                      ZmoRef<QoxFragment>& fragment,
                                                                      bool& is_nested,
                                                                      bool wanted) const {
  // For a feature of another type the result is false and both output arguments are left as the
  // caller set them.
  const auto occurrence = ZmoCast<QoxDerivedOccFeature>(feature);
  return occurrence && occurrence->HasNestedFragmentForNaming(fragment, is_nested, wanted);
}
