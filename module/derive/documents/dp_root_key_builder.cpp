/*
 * Copies sheet-metal styles during compute and settles their links to the source in the final
 * compute. The edit notes the old option in linked_state_, OnCompute fills copied_styles_, and
 * OnFinalCompute compares the noted state with the present option before it resets both. Each step
 * ends in the base class's own compute.
 */
#include "module/derive/documents/dp_root_key_builder.h"

#include "module/storage/feature_revisions.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/instance.h"
#include "platform/services/export.h"
#include "platform/services/sheet_metal.h"

TVQO_DEFINE(QoxDPRootKeyBuilder, "{774572D4-4B06-4827-AC65-5DD5B0CCD466}");

namespace {

// Older derives copy the styles, but leave the target's choice among them alone.

QoxNodes StylesOf(const ZmoRef<QoxComponent>& part) {
  const SvxSheetMetalStyles* styles = SvxSheetMetalStyles::Of(part);
  return styles ? styles->GetAllStyles() : QoxNodes();
}

}  // namespace

bool QoxDPRootKeyBuilder::SyncsSheetMetalStyles() const {
  const auto collector = GetDerCollector();
  return collector && collector.Peek()->Has(CollectorFlag::kSyncSheetMetalStyles);
}

// UpdateStyleLinks tests only for kLinked, so kUnset and kNotLinked have the same effect there: an
// option that is on counts as newly turned on.
void QoxDPRootKeyBuilder::InitSheetMetalStylesLinkedState() {
  if (!GetDerCollector())
    linked_state_ = LinkedState::kUnset;
  else
    linked_state_ = SyncsSheetMetalStyles() ? LinkedState::kLinked : LinkedState::kNotLinked;
}

void QoxDPRootKeyBuilder::CopySheetMetalStyles(QoxComputeContext* context) {
  const auto source = GetSrcRootComp();
  SvxSheetMetalStyles* target_styles = SvxSheetMetalStyles::Of(GetTrgComp());
  if (!target_styles || !SvxSheetMetalStyles::Of(source)) return;
  copied_styles_ = target_styles->CopyStylesFrom(source);
  if (const auto collector = GetDerCollector();
      collector->GetBirthday() >= TvxFeatureRevision::kBornDerivedPartFollowsRules)
    target_styles->FollowDerive(context, collector);
}

WyxResult QoxDPRootKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // Emptied even when the option is off; otherwise UpdateStyleLinks could link styles left from an
  // earlier compute.
  copied_styles_.clear();
  if (SyncsSheetMetalStyles()) CopySheetMetalStyles(context);
  return QoxDerCompRootKeyBuilder::OnCompute(context, nodes);
}

void QoxDPRootKeyBuilder::UpdateStyleLinks() {
  SvxExport* exports = SvxExport::Get();
  const auto link = GetCopier() ? GetCopier()->GetSourceInstance() : nullptr;
  if (!exports || !link) return;

  const bool was_linked = linked_state_ == LinkedState::kLinked;
  QoxNodes to_link;
  // Newly on: all of the source's styles are linked. Otherwise only those copied in this compute
  // are, and with the option off that map is empty.
  if (SyncsSheetMetalStyles() && !was_linked) {
    to_link = StylesOf(GetSrcOccComp());
  } else {
    for (const auto& [style, copy] : copied_styles_)
      if (style) to_link.push_back(style);
  }
  for (const auto& style : to_link) {
    // Exporting is done once per style, while binding to this derive's link is done on each pass.
    if (!exports->IsShared(style)) exports->Export(style);
    exports->Bind(style, link);
  }
  // With kLinked noted and the option now off, nothing was linked above and every style of the
  // source is unbound here.
  if (was_linked && !SyncsSheetMetalStyles()) {
    for (const auto& style : StylesOf(GetSrcOccComp())) exports->Unbind(style, link);
  }
}

WyxResult QoxDPRootKeyBuilder::OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // The links must be updated first, since they read both members that the next lines reset.
  UpdateStyleLinks();
  copied_styles_.clear();
  linked_state_ = LinkedState::kUnset;
  return QoxDerCompRootKeyBuilder::OnFinalCompute(context, nodes);
}
