/*
 * A parameter's number lives in `root_`, whether it was typed in or worked out. EditValue and
 * SetRoot set it from outside and drop any equation, while the equation itself comes in through
 * TakeValue, which keeps it. SetExpression checks the text, sets the number and then attaches a
 * new equation if the text needs one.
 */
#include "platform/model/parameters/real.h"

#include <unordered_set>

#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/parameters/equation.h"
#include "platform/model/units/unit_manager.h"
#include "platform/model/units/unit_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxReal, "{F2CC795F-606A-4E41-ACF2-D7647399050F}");

namespace {

constexpr uint32_t kInvalidExpression = 0xE004050D;
constexpr uint32_t kCircularExpression = 0xE004050E;
constexpr uint32_t kParameterIsFixed = 0xE004050F;
constexpr const char* kSource = "Model/Parameter";

// Walks from the given parameters through the inputs of their equations, looking for `origin`. If
// a is "b + 1", giving b the text "a * 2" starts at a, reaches b and returns true. `seen` keeps
// inputs shared by several equations from being walked twice.
bool AnyFollows(QoxReals parameters, const ZmoRef<QoxReal>& origin) {
  std::unordered_set<ZmoRef<QoxReal>> seen;
  while (!parameters.empty()) {
    const ZmoRef<QoxReal> parameter = std::move(parameters.back());
    parameters.pop_back();
    if (parameter == origin) return true;
    if (!parameter || !seen.insert(parameter).second) continue;
    if (const QoxEquation* equation = parameter.Peek()->GetEquation().Peek())
      parameters.insert(parameters.end(), equation->GetInputs().begin(),
                        equation->GetInputs().end());
  }
  return false;
}

}  // namespace

void QoxExprNumeric::Fields(ZmoFields& f) {
  f(unit);
  f(value);
  f(format);
}

QoxReal::QoxReal(const ZmoRef<QoxFragment>& fragment, double value, const QoxUnitComplex& unit)
    : QoxScalar(fragment), unit_(unit), root_{unit, value} {}

void QoxReal::EditValue(double value) {
  if (equation_) {
    Zmo::Destroy(equation_);
    equation_ = nullptr;
    // An equation that had failed left the parameter sick.
    if (!IsHealthy()) MarkEdited();
    WyxHospital::DischargePatient(this);
    SetHealthy();
  }
  TakeValue(value);
}

void QoxReal::TakeValue(double value) {
  // The comparison is exact, so an equation that yields the same number again does not mark the
  // parameter edited.
  if (value == root_.value) return;
  root_.value = value;
  MarkEdited();
}

void QoxReal::SetRoot(const QoxExprNumeric& number) {
  // Must come before the assignment: TakeValue compares with the old number, and would find no
  // change if `root_` were already replaced.
  EditValue(number.value);
  root_ = number;
}

WyxResult QoxReal::SetExpression(const std::wstring& text) {
  // This check and the two after it all come before the first change, so a refused text leaves
  // number and equation as they were.
  if (IsFixed()) return WyxResult::PostResultN(kParameterIsFixed, kSource, {GetName()});

  QoxReals inputs;
  const QoxEvaluation parsed = QoxUnitUtil::Evaluate(text, GetFragment(), unit_, &inputs);
  if (!parsed) return WyxResult::PostResultN(kInvalidExpression, kSource, {parsed.error});
  if (AnyFollows(inputs, this))
    return WyxResult::PostResultN(kCircularExpression, kSource, {text, GetName()});

  // Drops the old equation as well, so the new one can only be attached afterwards.
  SetRoot({unit_, parsed.value});
  // Without a fragment there is no equation, and the parameter keeps just the number that the text
  // gave.
  if (!parsed.is_literal && GetFragment()) {
    equation_ = Zmo::New<QoxEquation>(this, this, text, parsed, std::move(inputs),
                                      QoxUnitManager::UnitsOf(this));
  }
  return {};
}

std::wstring QoxReal::GetExpression() const {
  if (equation_) return equation_.Peek()->GetText();
  return QoxUnitUtil::Format(root_.value, root_.unit, QoxUnitManager::UnitsOf(this), root_.format);
}

std::wstring QoxReal::GetDisplayValue() const {
  return QoxUnitUtil::Format(root_.value, unit_, QoxUnitManager::UnitsOf(this));
}

void QoxReal::BeforeDestroy() {
  // The equation belongs to this parameter and goes with it.
  Zmo::Destroy(equation_);
  QoxScalar::BeforeDestroy();
}

// A clone holds the number alone.
void QoxReal::Fields(ZmoFields& f) {
  f(unit_);
  f(root_);
  f(value_type_);
  f(equation_, NotCloned{});
}
