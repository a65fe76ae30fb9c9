/*
 * Keeps the link state of a derive in one flag word and turns what the copier left behind into a
 * result. The copier clears the old failures, has the present bodies copied and raises
 * has_copied_; Compute later runs the delayed entities, reports patients and failures, and puts
 * the earlier bodies back when an update failed in part. The kept copies serve one such round, and
 * Compute drops what is left of them.
 */
#include "platform/derive/collector.h"

#include <algorithm>

#include "platform/base/message.h"
#include "platform/base/resources.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/base_entity.h"
#include "platform/derive/messages.h"
#include "platform/derive/transform_constraint.h"
#include "platform/kernel/body.h"
#include "platform/kernel/partition.h"
#include "platform/model/bodies/body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDerivedCollector, "{0EFE08C0-522B-4684-9616-4624A92685CB}", .flags = kZmoBaseOnly);

namespace {

// Together 0x11, the same bits as the CollectorFlag values of those names, so Set and
// SetDerivedFlag write the same state.
constexpr uint32_t kDerivedFlagBits =
    QoxDerivedCollector::kSourceMissing | QoxDerivedCollector::kSourceDisallowed;
constexpr uint32_t kLegacyTransformBits = 0x7E000;

}  // namespace

QoxDerivedCollector::QoxDerivedCollector(const ZmoRef<QoxFragment>& fragment, std::wstring label)
    : QoxBrowserCollector(fragment), label_(std::move(label)) {}

// has_copied_ and the earlier bodies are left out, since they matter only from a run of the copier
// to the end of the next Compute.
void QoxDerivedCollector::Fields(ZmoFields& f) {
  f(copier_);
  f(flag_word_);
  f(label_);
  f(design_view_);
  f(is_future_);
  f(migrate_to_future_);
  f(static_cast<std::vector<QoxDerivedObjDiagnosis>&>(patients_));
  f(failures_);
}

ZmoRef<QoxComponentDef> QoxDerivedCollector::GetCompDef() const {
  return copier_ ? copier_.Peek()->GetCompDef() : nullptr;
}

void QoxDerivedCollector::Set(CollectorFlag flag, bool on) {
  const auto bit = static_cast<uint32_t>(flag);
  flag_word_ = on ? flag_word_ | bit : flag_word_ & ~bit;
}

uint32_t QoxDerivedCollector::GetLegacyTransformType() const {
  return flag_word_ & kLegacyTransformBits;
}

std::wstring QoxDerivedCollector::GetDVName() const {
  return design_view_.empty() ? Wyx::LoadWyxMessage(Hlx::kDefaultDesignView) : design_view_;
}

// Both nodes are marked: the copier acts on the flag in its compute and clears it, and the
// collector reports on the outcome.
void QoxDerivedCollector::SetOutOfDate() {
  Set(CollectorFlag::kOutOfDate, true);
  MarkEdited();
  if (copier_) copier_->MarkEdited();
}

uint32_t QoxDerivedCollector::GetDerivedFlag() const { return flag_word_ & kDerivedFlagBits; }

// Replaces both source bits and keeps the rest: word 0x121 with flag 0x10 becomes 0x130.
void QoxDerivedCollector::SetDerivedFlag(uint32_t flag) {
  flag_word_ = (flag_word_ & ~kDerivedFlagBits) | (flag & kDerivedFlagBits);
}

WyxResult QoxDerivedCollector::CheckSource() const {
  if (is_future_ || IsLinkBroken()) return {};
  // The flag alone is no error. The documents are asked again, so a stale flag falls through to
  // the ordinary check.
  if (Has(CollectorFlag::kSourceDisallowed) && IsSourceInstanceDisallowed())
    return WyxResult::PostResultN(Hlx::kSourceDisallowed, Hlx::kSource, {label_});
  std::wstring reason;
  if (const auto definition = GetCompDef()) {
    // The messages of the attempt are dropped and its text kept, so that one error is posted below
    // with that text as the reason.
    WyxResultMessageParent attempt;
    const WyxResult opened = definition->CheckSource();
    attempt.AbortMessages();
    if (opened.IsOk()) return {};
    reason = opened.Text();
  }
  const uint32_t message =
      Has(CollectorFlag::kReducedMemory) ? Hlx::kSourceMissingNoCopies : Hlx::kSourceMissing;
  return WyxResult::PostResultN(message, Hlx::kSource, {label_, reason});
}

// CheckSource posts its error; dropping the messages here lets callers ask without the user
// hearing of it.
bool QoxDerivedCollector::IsSomethingMissing() const {
  WyxResultMessageParent unheard;
  const bool is_missing = !CheckSource().IsOk();
  unheard.AbortMessages();
  return is_missing;
}

bool QoxDerivedCollector::IsSourceInstanceDisallowed() const {
  const auto source = copier_ ? copier_.Peek()->GetSrcRootComp() : nullptr;
  const auto target = GetFragment().Peek()->GetContainer();
  // An open source has opened its own sources, and most targets have no users.
  return source && !Nlx::UsersOf(target).empty() && Nlx::Uses(source, target);
}

bool QoxDerivedCollector::IsLiveReducedMemory() const {
  return Has(CollectorFlag::kReducedMemory) && IsLinkLive() && !is_leaving_source_;
}

// Keeps one entry per node. A node listed as kNotExported takes a later type of another kind,
// while a later kNotExported leaves the listed type alone; a nil id does not erase a known one.
void QoxDerivedCollector::AddPatient(QoxDerivedObjDiagnosis::DiagType type,
                                     const ZmoRef<QoxNode>& node, const QoxInterfaceId& id) {
  if (!node) return;
  const auto listed = std::ranges::find(patients_, node, &QoxDerivedObjDiagnosis::node);
  if (listed == patients_.end()) return patients_.push_back({type, node, id});
  // A body that is gone is no longer shared either, which adds nothing.
  if (type != QoxDerivedObjDiagnosis::kNotExported) listed->types = type;
  if (!id.IsNil()) listed->id = id;
}

bool QoxDerivedCollector::IsInPatientList(const ZmoRef<QoxNode>& node) const {
  return node && std::ranges::count(patients_, node, &QoxDerivedObjDiagnosis::node) != 0;
}

// Name "Hub" with an error text "no body" is listed as "Hub: no body"; an ok reason lists the name
// alone.
void QoxDerivedCollector::AddFailure(const std::wstring& name, const WyxResult& reason) {
  failures_.push_back(reason.IsOk() ? name : name + L": " + reason.Text());
}

WyxResult QoxDerivedCollector::Compute(QoxComputeContext* context) {
  // Lowered at once, so that a later compute without a new run of the copier does not put bodies
  // back.
  const bool has_copied = std::exchange(has_copied_, false);
  const WyxResult result = ComputeAfterCopy(context, has_copied);
  DropEarlierBodies();
  return result;
}

WyxResult QoxDerivedCollector::ComputeAfterCopy(QoxComputeContext* context, bool has_copied) {
  if (const WyxResult result = QoxBrowserCollector::Compute(context); !result.IsOk()) return result;
  SetHealthy();
  if (!copier_ || !IsLinkLive()) return {};
  // Runs before ReportProblems, so that failures of the delayed entities are in the report. The
  // list is emptied before the call, which leaves entities added meanwhile for the next compute.
  if (!delayed_.empty()) copier_->ComputeDelayed(std::exchange(delayed_, {}).Elements(), context);
  if (has_copied) OnClearSharedStateSetup();

  const WyxResult problem = ReportProblems();
  const QoxNodeSet features = DeriveFeatures();
  // A suppressed feature does not count as failed, whatever its health.
  const bool has_failed_feature = std::ranges::any_of(features.Elements(), [](const auto& node) {
    const auto feature = ZmoCast<QoxFeature>(node);
    return feature && feature->IsUnsuppressed() && !feature->IsHealthy();
  });
  if (problem.IsOk() && !has_failed_feature) return problem;
  // A failed feature makes the collector sick even when the result stays ok. Patients alone do not
  // bring the earlier bodies back; that takes a failure or a failed feature.
  SetSick();
  // Some of the update failed: the part keeps the bodies that the derive gave it before, rather
  // than a mixture of old and new.
  if (has_copied && (!failures_.empty() || has_failed_feature)) PutBackEarlierBodies(features);
  return problem;
}

// Goes two levels down: the children, and the children of those that are collectors themselves.
// The folders are in the set too, so callers cast each node.
QoxNodeSet QoxDerivedCollector::DeriveFeatures() const {
  QoxNodeSet features;
  for (const auto& child : GetChildren()) {
    features.Add(child);
    if (const auto folder = ZmoCast<QoxBrowserCollector>(child))
      features.AddAll(folder->GetChildren());
  }
  return features;
}

void QoxDerivedCollector::KeepEarlierBodies() {
  DropEarlierBodies();
  // A set, so that a body written by several features is copied once.
  QoxNodeSet bodies;
  const QoxNodeSet features = DeriveFeatures();
  for (const auto& node : features.Elements())
    if (const auto feature = ZmoCast<QoxFeature>(node)) bodies.AddAll(feature->GetWrittenBodies());
  for (const auto& node : bodies.Elements()) {
    const auto body = ZmoCast<QoxBody>(node);
    if (!body || ZmoIs<QoxMultiBody>(body) || body->IsNull()) continue;
    ObxBODY copy;
    if (!obx::copy_body(body->GetModelerBody(), copy, obx::PartitionOfZmoSegmented(body))
             .Succeeded())
      return DropEarlierBodies();  // without all of them, none can be put back
    earlier_bodies_.value.emplace_back(body, copy);
  }
}

// The steps of the features are forgotten, so that the next update builds the bodies from the
// start rather than on top of these.
void QoxDerivedCollector::PutBackEarlierBodies(const QoxNodeSet& features) {
  if (earlier_bodies_.value.empty()) return;
  // If the steps cannot be forgotten, the new bodies stay, and Compute deletes the copies.
  const bool forgotten = GetFragment()->ForgetComputeOf(
      [&](const ZmoRef<QoxFeature>& feature) { return features.Contains(feature); });
  if (!forgotten) return;
  // The bodies take the copies over. The list is emptied with it, so that DropEarlierBodies does
  // not delete what a body now holds.
  for (auto& [body, copy] : std::exchange(earlier_bodies_.value, {}))
    if (body) body->PutBackModelerBody(std::exchange(copy, {}));
}

void QoxDerivedCollector::DropEarlierBodies() {
  for (const auto& [body, copy] : std::exchange(earlier_bodies_.value, {}))
    if (copy) obx::delete_entity(copy);
}

WyxResult QoxDerivedCollector::ReportProblems() {
  // A missing source is reported alone, ahead of patients and failures. CheckSource is asked again
  // for the error itself; if the source opens by now, the report goes on.
  if (Has(CollectorFlag::kSourceMissing)) {
    if (const WyxResult missing = CheckSource(); !missing.IsOk()) return missing;
  }
  WyxResult problem;
  // Nodes deleted since they were listed are removed first, so the copier is not handed null
  // nodes.
  std::erase_if(patients_, [](const QoxDerivedObjDiagnosis& patient) { return !patient.node; });
  if (!patients_.empty() && copier_->OnProcessDiagnoses(patients_))
    problem = WyxResult::PostResultN(Hlx::kSourcesOfObjectsMissing, Hlx::kSource, {label_});
  // With patients and failures together, the failures give the result.
  if (!failures_.empty()) {
    problem = WyxResult::PostResultN(Hlx::kObjectsNotUpdated, Hlx::kSource, {label_});
    for (const std::wstring& failure : failures_) problem.Message()->AddDetail(failure);
  }
  return problem;
}

void QoxDerivedCollector::GetDependencies(QoxDependencies& dependencies) const {
  QoxBrowserCollector::GetDependencies(dependencies);
  dependencies.Add(copier_);
}

// The derive takes its copier and two levels of children with it. The copier looks for the
// collector in this set to tell the end of the whole derive from its own deletion.
void QoxDerivedCollector::PreDeleteNotify(QoxNodeSet& doomed) {
  doomed.Add(copier_);
  for (const auto& child : GetChildren()) {
    doomed.Add(child);
    if (const auto folder = ZmoCast<QoxBrowserCollector>(child))
      doomed.AddAll(folder->GetChildren());
  }
}

void QoxDerivedCollector::MakeDefaultBrowserLabel() {
  const std::wstring present = GetBrowserLabel();
  // With the source "Hub", the labels "Hub" and "Hub_2" are kept, while "Shaft" is replaced.
  if (present == label_ || present.starts_with(label_ + L"_")) return;
  SetBrowserLabel(QoxBrowserUtil::FirstFreeLabel(GetFragment(), label_));
}

void QoxDerivedCollector::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxBrowserCollector::Dump_Attributes(attributes);
  attributes.AddAttr("DerivedFlags", flag_word_);
  attributes.AddAttr("DesignView", design_view_);
}
