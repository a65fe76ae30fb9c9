// Keeps a parameter equal to an expression. Made by QoxReal::SetExpression.
#pragma once

#include <string>
#include <vector>

#include "platform/model/core/constraint.h"
#include "platform/model/parameters/real.h"
#include "platform/model/units/unit_parser.h"

class QoxEquation : public QoxDirectedConstraint {
  ZMO_CLASS(QoxEquation, QoxDirectedConstraint);

 public:
  // `inputs` holds the parameter of each variable of `parsed`, which was made from `text`.
  // Numbers without a unit keep counting in `units`, whatever the document changes to.
  QoxEquation(const ZmoRef<QoxReal>& output, const std::wstring& text, const QoxEvaluation& parsed,
              QoxReals inputs, const QoxUnitSystem& units);

  // With the present names of its inputs.
  std::wstring GetText() const;
  const QoxReals& GetInputs() const { return inputs_; }

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  // After a failure the parameter is sick, and keeps its last value.
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxEquation() = default;
  void Fields(ZmoFields& f);
  WyxResult Fail(const std::wstring& reason);

  ZmoRef<QoxReal> output_;
  QoxReals inputs_;
  std::vector<std::wstring> between_;  // the text before, between and after the inputs
  QoxUnitSystem units_;
};
