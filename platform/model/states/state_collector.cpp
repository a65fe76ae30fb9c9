/*
 * Keeps a list of states on behalf of a state set. It reports those states as its dependencies and
 * the set as its dependent, so the graph runs from each gathered state through the collector to
 * the set. A deleted state stays in the list as a null reference until BodyCleanup drops it, and
 * the typed reads skip it meanwhile.
 */
#include "platform/model/states/state_collector.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxStateCollector, "{6C0E2B7A-3D4F-4B8E-9A61-2F5D7C8E1B03}");

QoxStateCollector::QoxStateCollector(const ZmoRef<QoxStateSet>& set,
                                     const ZmoRef<QoxFragment>& fragment)
    : QoxState(fragment), set_(set) {}

QoxStates QoxStateCollector::GetStates() const {
  const auto live = GetStatesOf<QoxState>();
  return QoxStates(live.begin(), live.end());
}

void QoxStateCollector::Add(const ZmoRef<QoxState>& state) {
  if (!state || std::ranges::count(states_, state) > 0) return;
  states_.push_back(state);
  MarkEdited();
}

bool QoxStateCollector::Remove(const ZmoRef<QoxState>& state) {
  if (!state || std::erase(states_, state) == 0) return false;
  MarkEdited();
  return true;
}

void QoxStateCollector::RemoveAll() {
  if (states_.empty()) return;
  states_.clear();
  MarkEdited();
}

bool QoxStateCollector::HasDeletedStates() const {
  return std::ranges::any_of(states_, [](const ZmoRef<QoxState>& state) { return !state; });
}

void QoxStateCollector::BodyCleanup() {
  const auto deleted = [](const ZmoRef<QoxState>& state) { return !state; };
  if (std::erase_if(states_, deleted) > 0) MarkEdited();
  // The set is rewritten only when it has a deleted member, so a set without one is not touched.
  // Members A, null, B become A, B.
  if (!set_ || std::ranges::none_of(set_->GetMembers(), deleted)) return;
  QoxStates live = set_->GetMembers();
  std::erase_if(live, deleted);
  set_->SetMembers(std::move(live));
}

void QoxStateCollector::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.AddAll(states_);
}

void QoxStateCollector::GetDependents(QoxDependencies& dependents) const {
  if (set_) dependents.Add(set_);
}

void QoxStateCollector::Fields(ZmoFields& f) {
  f(set_);
  f(static_cast<QoxStates::vector&>(states_));
}

QoxStateCollector::InputHealth QoxStateCollector::GetInputHealthStatus() const {
  const ZmoRef<QoxFragment>& fragment = GetFragment();
  // Without a fragment there is no graph to ask.
  if (!fragment) return kInputsHealthy;
  bool sick = false;
  for (const auto& node : fragment->GetImmediateDependencies(this)) {
    // Nothing is worse than comatose, so the search ends here. A sick node only raises the flag,
    // because a comatose one may follow.
    if (node->IsComatose()) return kInputComatose;
    sick |= node->IsSick();
  }
  return sick ? kInputSick : kInputsHealthy;
}
