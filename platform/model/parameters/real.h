// A length, an angle or a plain number: typed in, or worked out by an equation from parameters.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/model/parameters/scalar.h"
#include "platform/model/units/unit.h"

class QoxEquation;

// A number as it was typed in.
struct QoxExprNumeric {
  static constexpr int16_t kAllDecimals = -1;

  QoxUnitComplex unit;
  double value = 0;               // in centimetres and radians
  int16_t format = kAllDecimals;  // how many decimals to show

  void Fields(ZmoFields& f);
};

// Which end of its tolerance a parameter stands for. The numbers are stored.
enum class QoxValueType : uint16_t { kNominal = 0, kLower = 1, kUpper = 2, kMedian = 3 };

class QoxReal : public QoxScalar {
  ZMO_CLASS(QoxReal, QoxScalar);

 public:
  // Without a fragment it serves as the default of a template argument.
  QoxReal(const ZmoRef<QoxFragment>& fragment, double value,
          const QoxUnitComplex& unit = kQoxUnitless);

  // In centimetres and radians, whatever the unit.
  double GetValue() const { return root_.value; }
  // Replaces any equation. A new value marks the parameter edited.
  void EditValue(double value);

  const QoxUnitComplex& GetUnitType() const { return unit_; }
  void SetUnitType(const QoxUnitComplex& unit) { unit_ = unit; }
  QoxValueType GetValueType() const { return value_type_; }
  void SetValueType(QoxValueType type) { value_type_ = type; }

  // Null while an equation drives the value.
  const QoxExprNumeric* GetRoot() const { return equation_ ? nullptr : &root_; }
  // As EditValue, with the way in which the number is shown.
  void SetRoot(const QoxExprNumeric& number);

  // Null unless the expression is more than a number.
  const ZmoRef<QoxEquation>& GetEquation() const { return equation_; }
  // Sets the value at once, and has it follow the parameters that `text` names (see
  // unit_parser.h). Fails, changing nothing, for a text that is invalid or depends on this
  // parameter, and for a fixed parameter.
  WyxResult SetExpression(const std::wstring& text);
  // With the present names of the parameters that it uses.
  std::wstring GetExpression() const;
  // The value with its unit, "12.5 mm", in a form that reads back.
  std::wstring GetDisplayValue() const;

 protected:
  QoxReal() = default;

  void BeforeDestroy() override;

 private:
  friend class QoxEquation;

  void Fields(ZmoFields& f);
  void TakeValue(double value);

  QoxUnitComplex unit_;
  QoxExprNumeric root_;
  QoxValueType value_type_ = QoxValueType::kNominal;
  ZmoRef<QoxEquation> equation_;
};

using QoxReals = std::vector<ZmoRef<QoxReal>>;
