/*
 * Keeps the instance of the source in step with the derive during compute. OnCompute settles which
 * design view the instance refers to, and OnFinalCompute binds the instance to the shared
 * component or releases its bindings. Both then go on to the base class. The source document is
 * told ahead of an unpredicted change, at most once for each builder.
 */
#include "module/derive/tree/root/root_key_builder.h"

#include "module/derive/tree/root/source_design_view.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/instance.h"
#include "platform/model/documents/notification.h"
#include "platform/services/export.h"

TVQO_DEFINE(QoxDerCompRootKeyBuilder, "{6C7D97A9-3E05-4779-BBC9-D58DFED1C622}");

void QoxDerCompRootKeyBuilder::PostModelChangeEvent() {
  // The flag is set before the event goes out, so a listener that leads back here does not post it
  // again.
  if (std::exchange(event_posted_, true)) return;
  ZmoNotifier::NotifyOf(QoxUnpredictedModelChangeEvent(GetSrcRootComp()), kZmoNotifyBefore);
}

DestroyVerdict QoxDerCompRootKeyBuilder::CanDestroy(const HlxRootDerivedNode*) const {
  return DestroyVerdict::kKeep;
}

WyxResult QoxDerCompRootKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  if (const auto source = GetSrcRootComp()) {
    const auto collector = GetDerCollector();
    // A view that the source no longer has is forgotten together with the association. This must
    // precede the flag test below, which would otherwise refer the instance to a missing view.
    if (!TvxSourceDesignView::Exists(source, collector->GetDVName())) {
      collector->SetAssocDV(false);
      collector->SetDV({});
    }
    const bool follows_view = collector->Has(CollectorFlag::kAssocDV);
    // An empty name clears the reference when the derive does not follow a view.
    GetCopier()->GetSourceInstance()->SetRefdDesignView(follows_view ? collector->GetDVName()
                                                                     : L"");
  }
  return QoxDerivedKeyBuilder::OnCompute(context, nodes);
}

WyxResult QoxDerCompRootKeyBuilder::OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  const auto source = GetSrcRootComp();
  SvxExport* exports = SvxExport::Get();
  if (source && !OnCanVerifySharedState()) {
    // A derive of the whole source holds no shared nodes, so earlier bindings are released, with
    // or without an export service.
    GetCopier()->GetSourceInstance()->UnbindAllNodes();
  } else if (source && exports) {
    // The event is due before binding, and only for a component that is not shared yet.
    if (!exports->IsComponentShared(source)) PostModelChangeEvent();
    exports->BindComponent(source, GetCopier()->GetSourceInstance());
  }
  return QoxDerivedKeyBuilder::OnFinalCompute(context, nodes);
}
