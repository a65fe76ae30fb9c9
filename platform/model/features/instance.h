// A use of a template: a constraint whose inputs and results are its states.
#pragma once

#include "platform/model/core/constraint.h"
#include "platform/model/templates/template.h"

class QoxInstance : public QoxDirectedConstraint {
  ZMO_CLASS(QoxInstance, QoxDirectedConstraint);

 public:
  const ZmoRef<QoxTemplate>& GetTemplate() const { return template_; }
  // Nil without a template.
  WyxGUID GetTemplateGUID() const;
  void RerouteTemplate(const ZmoRef<QoxTemplate>& to);
  // The template is the one that its type has in the template segment. Upgrades apply to no other.
  bool HasSharedTemplate() const { return template_.GetTargetSegment() == Zmo::TemplateSegment(); }

  const QoxStates& GetStates() const { return states_; }
  template <typename T = QoxState>
  ZmoRef<T> GetState(size_t index) const {
    return states_.At<T>(index);
  }
  // Grows the list if need be, and does not hold the state to its argument's class. The state that
  // was there is left in the fragment.
  void SetState(size_t index, const ZmoRef<QoxState>& state);
  void SetNullState(size_t index) { SetState(index, nullptr); }
  void ReplaceInputState(const ZmoRef<QoxState>& old_state, const ZmoRef<QoxState>& new_state);
  void ClearAllStates();
  // Makes the default of every argument that has one and whose state is absent.
  void FillDefaults();
  // The live states of the arguments of that kind.
  QoxStates GetStatesOfKind(MbKernel::EArgKind kind) const;

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;
  void MakeDefaultBrowserLabel() override;

 protected:
  QoxInstance() = default;
  QoxInstance(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of);

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxTemplate> template_;
  QoxStates states_;
};
