/*
 * Holds an expression as the text around its variables plus a reference to the parameter of each
 * variable, so a renamed input shows up in the text without breaking the link. Compute puts the
 * text together again, evaluates it with the present values of the inputs and hands the result to
 * the output parameter. When that fails, Fail makes both the equation and its output sick, and a
 * later Compute that succeeds heals them.
 */
#include "platform/model/parameters/equation.h"

#include <algorithm>

#include "platform/base/resources.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxEquation, "{0BFD0FD6-50F9-42B8-97D3-C75BA66349F2}");

namespace {

constexpr uint32_t kEquationFailed = 0xA004050B;
constexpr uint32_t kInputDeleted = 0x6004050C;
constexpr const char* kSource = "Model/Equation";

bool IsNamed(const ZmoRef<QoxReal>& input) { return input && !input.Peek()->GetName().empty(); }

}  // namespace

QoxEquation::QoxEquation(const ZmoRef<QoxReal>& output, const std::wstring& text,
                         const QoxEvaluation& parsed, QoxReals inputs, const QoxUnitSystem& units)
    : QoxDirectedConstraint(output->GetFragment()),
      output_(output),
      inputs_(std::move(inputs)),
      units_(units) {
  // Cuts the variables out by position, which needs them in ascending order. "a*2+b" leaves "",
  // "*2+" and "", one piece more than there are variables.
  size_t start = 0;
  for (const auto& [position, length] : parsed.variables) {
    between_.push_back(text.substr(start, position - start));
    start = position + length;
  }
  between_.push_back(text.substr(start));
}

std::wstring QoxEquation::GetText() const {
  std::wstring text = between_.front();
  for (size_t i = 0; i < inputs_.size(); ++i)
    text += (IsNamed(inputs_[i]) ? inputs_[i].Peek()->GetName() : L"?") + between_[i + 1];
  return text;
}

void QoxEquation::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& input : inputs_) dependencies.Add(input);
}

void QoxEquation::GetDependents(QoxDependencies& dependents) const { dependents.Add(output_); }

WyxResult QoxEquation::Compute(QoxComputeContext*) {
  if (!output_) return {};
  // Clears what an earlier run reported; Fail admits the output again if the trouble persists.
  WyxHospital::DischargePatient(output_);
  if (!std::ranges::all_of(inputs_, IsNamed)) return Fail(Wyx::LoadWyxMessage(kInputDeleted));

  auto input = inputs_.begin();
  // The callback ignores the name it is given and hands out the inputs in order, so `inputs_` must
  // keep the order of the variables in the text.
  const QoxEvaluation result = QoxUnitParserUtil::Evaluate(
      GetText(), output_->GetUnitType(), units_, [&](std::wstring_view) {
        if (input == inputs_.end()) return std::optional<QoxQuantity>();
        const QoxReal& parameter = *(input++)->Peek();
        return std::optional(
            QoxQuantity{parameter.GetValue(), parameter.GetUnitType().Dimension()});
      });
  if (!result) return Fail(result.error);

  SetHealthy();
  output_->SetHealthy();
  // EditValue would destroy this very equation; TakeValue leaves it in place.
  output_->TakeValue(result.value);
  return {};
}

WyxResult QoxEquation::Fail(const std::wstring& reason) {
  const WyxResult failure =
      WyxResult::PostResultN(kEquationFailed, kSource, {output_->GetName(), reason});
  SetSick();
  output_->SetSick();
  WyxHospital::AdmitPatient(output_, WyxDiagnosis(failure));
  return failure;
}

void QoxEquation::Fields(ZmoFields& f) {
  f(output_);
  f(inputs_);
  f(between_);
  f(units_);
  // GetText reads one piece past each input, so a stored equation with any other count is refused.
  if (between_.size() != inputs_.size() + 1) f.Fail(L"An equation does not match its inputs.");
}
