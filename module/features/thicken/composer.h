// A direct edit that sets the size of cylinders by thickening them: it keeps a thicken's thickness
// in step with the diameter or radius that the user gives.
#pragma once

#include "module/features/thicken/thicken.h"
#include "platform/model/core/constraint.h"
#include "platform/model/parameters/real.h"

class QoxThickenComposer : public QoxDirectedConstraint {
  ZMO_CLASS(QoxThickenComposer, QoxDirectedConstraint);

 public:
  QoxThickenComposer(const ZmoRef<QoxFragment>& fragment, QoxThicken::EThickenValueType type,
                     const ZmoRef<QoxReal>& size, const ZmoRef<QoxReal>& thickness)
      : QoxDirectedConstraint(fragment), type_(type), size_(size), thickness_(thickness) {}

  QoxThicken::EThickenValueType GetValueType() const { return type_; }
  // The one that drives the thickness, if any does.
  static ZmoRef<QoxThickenComposer> Of(const ZmoRef<QoxReal>& thickness);

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxThickenComposer() = default;
  void Fields(ZmoFields& f);

  QoxThicken::EThickenValueType type_ = QoxThicken::EThickenValueType::kDistance;
  ZmoRef<QoxReal> size_;
  ZmoRef<QoxReal> thickness_;
};
