#include "platform/derive/collector.h"

#include <algorithm>

#include "platform/base/message.h"
#include "platform/base/resources.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/base_entity.h"
#include "platform/derive/messages.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDerivedCollector, "{0EFE08C0-522B-4684-9616-4624A92685CB}", .flags = kZmoBaseOnly);

namespace {

constexpr uint32_t kDerivedFlagBits =
    QoxDerivedCollector::kSourceMissing | QoxDerivedCollector::kSourceDisallowed;
constexpr uint32_t kLegacyTransformBits = 0x7E000;

}  // namespace

QoxDerivedCollector::QoxDerivedCollector(const ZmoRef<QoxFragment>& fragment, std::wstring label)
    : QoxBrowserCollector(fragment), label_(std::move(label)) {}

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

void QoxDerivedCollector::SetOutOfDate() {
  Set(CollectorFlag::kOutOfDate, true);
  MarkEdited();
  if (copier_) copier_->MarkEdited();
}

uint32_t QoxDerivedCollector::GetDerivedFlag() const { return flag_word_ & kDerivedFlagBits; }

void QoxDerivedCollector::SetDerivedFlag(uint32_t flag) {
  flag_word_ = (flag_word_ & ~kDerivedFlagBits) | (flag & kDerivedFlagBits);
}

WyxResult QoxDerivedCollector::CheckSource() const {
  if (is_future_ || IsLinkBroken()) return {};
  if (Has(CollectorFlag::kSourceDisallowed) && IsSourceInstanceDisallowed())
    return WyxResult::PostResultN(Hlx::kSourceDisallowed, Hlx::kSource, {label_});
  std::wstring reason;
  if (const auto definition = GetCompDef()) {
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

void QoxDerivedCollector::AddPatient(QoxDerivedObjDiagnosis::DiagType type,
                                     const ZmoRef<QoxNode>& node) {
  if (!node) return;
  const auto listed = std::ranges::find(patients_, node, &QoxDerivedObjDiagnosis::node);
  // A body that is gone is no longer shared either, which adds nothing.
  if (listed == patients_.end())
    patients_.push_back({type, node});
  else if (type != QoxDerivedObjDiagnosis::kNotExported)
    listed->types = type;
}

bool QoxDerivedCollector::IsInPatientList(const ZmoRef<QoxNode>& node) const {
  return node && std::ranges::count(patients_, node, &QoxDerivedObjDiagnosis::node) != 0;
}

void QoxDerivedCollector::AddFailure(const std::wstring& name, const WyxResult& reason) {
  failures_.push_back(reason.IsOk() ? name : name + L": " + reason.Text());
}

WyxResult QoxDerivedCollector::Compute(QoxComputeContext* context) {
  if (const WyxResult result = QoxBrowserCollector::Compute(context); !result.IsOk()) return result;
  SetHealthy();
  if (!copier_ || !IsLinkLive()) return {};
  if (!delayed_.empty()) copier_->ComputeDelayed(std::exchange(delayed_, {}).Elements(), context);
  if (std::exchange(has_copied_, false)) OnClearSharedStateSetup();

  const WyxResult problem = ReportProblems();
  if (!problem.IsOk()) SetSick();
  return problem;
}

WyxResult QoxDerivedCollector::ReportProblems() {
  if (Has(CollectorFlag::kSourceMissing)) {
    if (const WyxResult missing = CheckSource(); !missing.IsOk()) return missing;
  }
  WyxResult problem;
  std::erase_if(patients_, [](const QoxDerivedObjDiagnosis& patient) { return !patient.node; });
  if (!patients_.empty() && copier_->OnProcessDiagnoses(patients_))
    problem = WyxResult::PostResultN(Hlx::kSourcesOfObjectsMissing, Hlx::kSource, {label_});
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
  if (present == label_ || present.starts_with(label_ + L"_")) return;
  SetBrowserLabel(QoxBrowserUtil::FirstFreeLabel(GetFragment(), label_));
}

void QoxDerivedCollector::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxBrowserCollector::Dump_Attributes(attributes);
  attributes.AddAttr("DerivedFlags", flag_word_);
  attributes.AddAttr("DesignView", design_view_);
}
