/*
 * Builds diagnoses from a message code and a node's label, nests their causes and ties them to
 * results. The text is loaded at construction and kept, so it does not follow a later change of
 * label. To explain a failure further down, the walk over dependencies collects what the hospital
 * holds for unhealthy nodes.
 */
#include "platform/model/diagnoses/diagnosis.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/resources.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/storage/fields.h"

namespace {

constexpr const char* kSource = "Model/Diagnosis";
constexpr uint32_t kUnlabelledNode = 0x6004050A;

std::wstring NameOf(const ZmoRef<QoxNode>& node) {
  const std::wstring label = node ? node.Peek()->GetBrowserLabel() : std::wstring();
  return label.empty() ? Wyx::LoadWyxMessage(kUnlabelledNode) : label;
}

void AppendText(const WyxDiagnosis& diagnosis, const std::wstring& indent, std::wstring& text) {
  if (!text.empty()) text += L'\n';
  text += indent;
  // The indent is repeated after a line break within the text, so a cause of several lines stays
  // aligned. A cause of a cause is indented by four spaces.
  for (const wchar_t c : diagnosis.Text()) (text += c) += c == L'\n' ? indent : L"";
  for (const WyxDiagnosis& cause : diagnosis.Children()) AppendText(cause, indent + L"  ", text);
}

}  // namespace

// The text is loaded from subject_, not from the parameter that was moved away, so subject_ must
// stay declared before text_.
WyxDiagnosis::WyxDiagnosis(WyxDiagnosisKind kind, uint32_t code, std::wstring subject)
    : kind_(kind),
      code_(code),
      subject_(std::move(subject)),
      text_(Wyx::LoadWyxMessage(code, {subject_})) {}

std::wstring WyxDiagnosis::FullText() const {
  std::wstring text;
  AppendText(*this, {}, text);
  return text;
}

void WyxDiagnosis::AddChild(WyxDiagnosis cause) {
  // Down a long chain of failing features, each would otherwise repeat all those before it.
  if (cause.kind_ == WyxDiagnosisKind::kFeatureInputFailure && kind_ == cause.kind_ &&
      !cause.children_.empty()) {
    // Takes over the causes in place of the failure that wraps them. If B failed through A and C
    // through B, C lists A's diagnosis directly. An input failure without causes is added as it
    // is.
    for (WyxDiagnosis& origin : cause.children_) AddChild(std::move(origin));
  } else if (std::ranges::count(children_, cause) == 0) {
    children_.push_back(std::move(cause));
  }
}

WyxResult WyxDiagnosis::RecordMessage() const {
  const WyxResult result = WyxResult::PostResultN(code_, kSource, {subject_});
  result.Attach(*this);
  return result;
}

void WyxDiagnosis::AttachDiagnosisToResult(const WyxResult& result) {
  // A plain success changes nothing and gets no attachment.
  if (result.IsOk()) return;
  // Code and text are taken over before the attach, so the attached diagnosis already carries
  // them.
  code_ = result.Code();
  text_ = result.Text();
  result.Attach(*this);
}

WyxDiagnoses WyxDiagnosis::GetPostedDiagnoses(const WyxResult& result) {
  WyxDiagnoses posted;
  // Attachments of other types are passed over; the cast gives null for them.
  for (const std::any& attachment : result.Attachments())
    if (const auto* diagnosis = std::any_cast<WyxDiagnosis>(&attachment))
      posted.push_back(*diagnosis);
  return posted;
}

void WyxDiagnosis::Fields(ZmoFields& f) {
  f(kind_);
  f(code_);
  f(subject_);
  f(text_);
  f(children_);
}

QoxDiagnosis::QoxDiagnosis(WyxDiagnosisKind kind, uint32_t code, const ZmoRef<QoxNode>& node)
    : WyxDiagnosis(kind, code, NameOf(node)) {}

bool QoxDiagnosis::OkToCreate(const QoxComputeContext* context) {
  return context && context->RealUpdate();
}

void QoxDiagnosis::GetDiagnosesFromDependencies(const ZmoRef<QoxNode>& node, WyxDiagnoses& found) {
  // Keeps a node that is reached along two paths from being visited twice.
  std::unordered_set<ZmoRef<QoxNode>> seen{node};
  std::vector<ZmoRef<QoxNode>> pending{node};
  // Goes by index because the list grows during the walk, and copies the current node because
  // push_back may move the elements. Nearer nodes come first.
  for (size_t next = 0; next < pending.size(); ++next) {
    const ZmoRef<QoxNode> current = pending[next];
    if (!current || !current.Peek()->GetFragment()) continue;
    if (WyxHospital::IsPatient(current)) {
      for (WyxDiagnosis& diagnosis : WyxHospital::DiagnosesOf(current))
        if (std::ranges::count(found, diagnosis) == 0) found.push_back(std::move(diagnosis));
      // The search ends at a patient: its own diagnoses explain it, so its inputs are not
      // followed. Other branches go on.
      continue;
    }
    // Only unhealthy inputs are followed. The starting node is examined whatever its health.
    for (const auto& input :
         current.Peek()->GetFragment().Peek()->GetImmediateDependencies(current))
      if (!input.Peek()->IsHealthy() && seen.insert(input).second) pending.push_back(input);
  }
}
