// What an object key builder tells others of its target: the browser, the source's record of what
// it shares, and the hospital.
#include "module/derive/tree/object/obj_key_builder.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/part.h"
#include "platform/services/export.h"

// Agrees to the insertion and leaves parent and location as AddToBrowser set them, so a folder can
// still choose the place.
bool QoxDerivedObjKeyBuilder::OnGetNewBrowserParent(const ZmoRef<QoxNode>&, ZmoRef<QoxNode>&,
                                                    QoxBrowserUtil::EInsertionLocationType&) {
  return true;
}

bool QoxDerivedObjKeyBuilder::AddToBrowser(const ZmoRef<QoxNode>& node) {
  ZmoRef<QoxNode> parent;
  auto location = QoxBrowserUtil::kBefore;
  const bool has_place =
      OnGetNewBrowserParent(node, parent, location) && NotifyFolders([&](TvxObjFolderKey& folder) {
        // The folder receives parent and location by reference and may fill them in, which is why
        // they are read only after this call.
        return folder.OnNotifGetNewBrowserParent(this, node, parent, location);
      });
  // Being refused a place is a normal outcome and reports success, even without a target. Only a
  // missing target that does have a place is a failure.
  if (!has_place) return true;
  if (!target_) return false;

  QoxBrowserUtil::MakeBrowserVisible(target_, parent, location);
  // A location beside the parent, such as the initial kBefore, does not make the target its child,
  // so the collector is told only of first and last children.
  const bool is_child =
      location == QoxBrowserUtil::kLastChild || location == QoxBrowserUtil::kFirstChild;
  if (const auto collector = ZmoCast<QoxBrowserCollector>(parent); collector && is_child)
    collector->AddChild(target_);
  return true;
}

bool QoxDerivedObjKeyBuilder::OnUpdateBrowser(bool) {
  const auto source = GetSrcNode();
  if (!source || !QoxBrowserUtil::IsInBrowser(target_)) return true;
  // The label is brought up to date even for a target that is about to be hidden.
  TakeLabel(source.Peek()->GetBrowserLabel());
  const auto parent = QoxBrowserUtil::GetBrowserParent(target_);
  if (IsBrowserVisible())
    QoxBrowserUtil::UnHideBrowserChild(parent, target_);
  else
    QoxBrowserUtil::HideBrowserChild(parent, target_);
  return true;
}

void QoxDerivedObjKeyBuilder::TakeLabel(const std::wstring& label) {
  const std::wstring present = target_->GetBrowserLabel();
  // A label made unique with a suffix counts as up to date. With the source label "Rib", a target
  // called "Rib_2" keeps its name, while "Rib2" is renamed. Without this test a suffixed target
  // would go through renaming at each browser update.
  if (label.empty() || present == label || present.starts_with(label + L"_")) return;
  const auto fragment = target_->GetFragment();
  target_->SetBrowserLabel(QoxBrowserUtil::MakeUniqueLabel(fragment, label));
  SetTrgNode(target_);
  if (const auto part = ZmoCast<QoxPart>(fragment->GetContainer()))
    part->GetStopNode()->MarkEdited();
}

bool QoxDerivedObjKeyBuilder::OnPostCompute(bool built, QoxComputeContext* context) {
  // An edited target is announced even when this compute did not build it.
  if (target_ && (built || target_->IsEdited())) QoxNodeEvent::Post(target_, QoxNodeEvent::kEdited);
  VerifySharedState(built, context);
  return true;
}

bool QoxDerivedObjKeyBuilder::OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                                                     QoxComputeContext* context) const {
  return source && QoxDiagnosis::OkToCreate(context);
}

void QoxDerivedObjKeyBuilder::VerifySharedState(bool built, QoxComputeContext* context) {
  const auto source = GetSrcNode();
  const auto collector = GetDerCollector();
  SvxExport* exports = SvxExport::Get();
  // The export service, the collector and the source are all needed below, so the method ends
  // quietly when one is missing. OnCanVerifySharedState also rejects a null source.
  if (!exports || !collector || !OnCanVerifySharedState(source, context)) return;
  if (!NotifyFolders([&](const TvxObjFolderKey& folder) {
        return folder.OnNotifCanVerifySharedState(this, source);
      }))
    return;

  const bool is_shared = exports->IsShared(source);
  const bool is_migrating = collector->NeedMigrateToFuture();
  // A source-driven derive that was neither built nor is migrating leaves the source as it is: a
  // missing share is reported as a patient, and nothing is exported or bound.
  if (collector->Has(CollectorFlag::kSourceDriven) && !built && !is_migrating) {
    if (!is_shared) OnLogPatientForMissingShared();
    return;
  }
  // Migration exports the source even if it is shared already. The root's event goes out ahead of
  // the export because it announces a change that is still to come.
  if (!is_shared || is_migrating) {
    if (auto* root = TvxChangeAbove<TvxObjRootKey>(*this)) root->PostModelChangeEvent();
    exports->Export(source);
  }
  // Binding is done for sources that were shared before as well as for those exported just now.
  exports->Bind(source, GetCopier()->GetSourceInstance());
}

void QoxDerivedObjKeyBuilder::UnbindSharedState() {
  const auto copier = GetCopier();
  // Each step yields null if the one before it did, so Unbind runs only with both a source and an
  // instance.
  const auto instance = copier ? copier.Peek()->GetSourceInstance() : nullptr;
  const auto source = instance ? GetSrcNode() : nullptr;
  if (SvxExport* exports = SvxExport::Get(); exports && source) exports->Unbind(source, instance);
}

void QoxDerivedObjKeyBuilder::OnLogPatientForMissingShared() {
  // Only a target in a fragment without a parent fragment is reported.
  if (target_ && !target_->GetFragment()->GetParentFragment())
    GetDerCollector()->AddPatient(QoxDerivedObjDiagnosis::kNotExported, target_);
}

WyxResult QoxDerivedObjKeyBuilder::OnSetSick() {
  if (target_ && OnCanSetSick()) {
    // A failure here is returned at once, and the base class is then not told of the sickness.
    if (const WyxResult result = OnDoSetSick(); !result.IsOk()) return result;
  }
  return QoxDerivedKeyBuilder::OnSetSick();
}

WyxResult QoxDerivedObjKeyBuilder::OnDoSetSick() {
  if (!target_) return {};
  target_->SetSick();
  // The copier keeps a list of edited nodes, and the sick target is entered there too.
  if (const auto copier = GetCopier()) copier->AddToEditedNodes(target_);
  return {};
}

void QoxDerivedObjKeyBuilder::OnDischargePatient() {
  // A target that is no patient is left alone and posts no event, but the base class is called in
  // either case.
  if (target_ && WyxHospital::IsPatient(target_)) {
    WyxHospital::DischargePatient(target_);
    target_->SetHealthy();
    QoxNodeEvent::Post(target_, QoxNodeEvent::kHealthChanged);
  }
  QoxDerivedKeyBuilder::OnDischargePatient();
}
