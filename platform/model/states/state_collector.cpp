#include "platform/model/states/state_collector.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxStateCollector, "{B189F927-20BE-4F28-AFB5-19788F07533A}");

QoxStateCollector::QoxStateCollector(const ZmoRef<QoxStateSet>& set,
                                     const ZmoRef<QoxFragment>& fragment)
    : QoxState(fragment), set_(set) {}

void QoxStateCollector::Add(const ZmoRef<QoxState>& state) {
  if (!state || std::ranges::find(states_, state) != states_.end()) return;
  states_.push_back(state);
  MarkEdited();
}

void QoxStateCollector::Remove(const ZmoRef<QoxState>& state) {
  if (std::erase(states_, state) != 0) MarkEdited();
}

void QoxStateCollector::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.AddAll(states_);
}

void QoxStateCollector::GetDependents(QoxDependencies& dependents) const { dependents.Add(set_); }

QoxStateCollector::InputHealth QoxStateCollector::GetInputHealthStatus() const {
  const ZmoRef<QoxFragment>& fragment = GetFragment();
  if (!fragment) return kInputsHealthy;
  bool sick = false;
  for (const auto& node : fragment->GetImmediateDependencies(this)) {
    if (node->IsComatose()) return kInputComatose;
    sick |= node->IsSick();
  }
  return sick ? kInputSick : kInputsHealthy;
}

void QoxStateCollector::Fields(ZmoFields& f) {
  f(set_);
  f(static_cast<QoxStates::vector&>(states_));
}
