/*
 * Keeps the states of a template's use by argument index and answers from them what the instance
 * reads and makes. The template tells whether an index is an input, a rewritten state or a result,
 * and the dependency calls are built on that. Changes to single states go through SetState, which
 * marks the instance edited; the compute itself is the template's.
 */
#include "platform/model/features/instance.h"

#include <algorithm>

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxInstance, "{8A9B3A5D-360C-4C08-AE59-CB16A40F603E}", .flags = kZmoBaseOnly);

namespace {

using MbKernel::EArgKind;

}  // namespace

QoxInstance::QoxInstance(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of)
    : QoxDirectedConstraint(fragment), template_(of), states_(of ? of->GetArgs().size() : 0) {}

WyxGUID QoxInstance::GetTemplateGUID() const {
  return template_ ? template_->GetGuid() : WyxGUID();
}

void QoxInstance::RerouteTemplate(const ZmoRef<QoxTemplate>& to) {
  template_ = to;
  MarkEdited();
}

void QoxInstance::SetState(size_t index, const ZmoRef<QoxState>& state) {
  // With 3 states, setting index 5 grows the list to 6 and leaves 3 and 4 null.
  if (index >= states_.size()) states_.resize(index + 1);
  // Setting the state that is already there does not count as an edit.
  if (std::exchange(states_[index], state) != state) MarkEdited();
}

void QoxInstance::ReplaceInputState(const ZmoRef<QoxState>& old_state,
                                    const ZmoRef<QoxState>& new_state) {
  // A null `old_state` matches nothing; otherwise every absent state would be filled with the new
  // one.
  for (size_t index = 0; index < states_.size(); ++index)
    if (old_state && states_[index] == old_state) SetState(index, new_state);
}

void QoxInstance::ClearAllStates() {
  for (size_t index = 0; index < states_.size(); ++index) SetNullState(index);
}

void QoxInstance::FillDefaults() {
  if (!template_) return;
  const std::vector<QoxTemplateArg>& args = template_->GetArgs();
  for (size_t index = 0; index < args.size(); ++index)
    if (args[index].make_default && !states_.At(index))
      SetState(index, args[index].make_default(GetFragment()));
}

QoxStates QoxInstance::GetStatesOfKind(EArgKind kind) const {
  QoxStates found;
  // Absent states are skipped, so a position in the answer is not an argument index: {A, null, B},
  // all inputs, gives {A, B}. Without a template every state counts as an input.
  for (size_t index = 0; index < states_.size(); ++index)
    if (states_[index] && (template_ ? template_->KindOf(index) : EArgKind::kInput) == kind)
      found.push_back(states_[index]);
  return found;
}

void QoxInstance::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.AddAll(GetStatesOfKind(EArgKind::kInput));
  // A rewritten state must exist before the compute, so it counts as a dependency and not as a
  // dependent.
  dependencies.AddAll(GetStatesOfKind(EArgKind::kRewritten));
}

void QoxInstance::GetDependents(QoxDependencies& dependents) const {
  dependents.AddAll(GetStatesOfKind(EArgKind::kResult));
}

WyxResult QoxInstance::Compute(QoxComputeContext* context) {
  if (!template_) return WyxResult(kQoxTypeNotAvailable, "Model/Instance");
  QoxStates states = states_;  // the compute may set states meanwhile
  return template_->Compute(context, states);
}

void QoxInstance::MakeDefaultBrowserLabel() {
  if (template_) MakeNumberedLabel(template_->GetBrowserRep(this).name);
}

void QoxInstance::Fields(ZmoFields& f) {
  f(template_);
  f(static_cast<QoxStates::vector&>(states_));
}
