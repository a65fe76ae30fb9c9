// Gathers states for a state set: the set depends on the collector, and the collector on what it
// has gathered, so the set follows each of them in the dependency graph without holding them.
#pragma once

#include <cstdint>

#include "platform/model/states/state_set.h"

class QoxStateCollector : public QoxState {
  ZMO_CLASS(QoxStateCollector, QoxState);

 public:
  // The health of what a collector gathered, as a host reads it. The numbers are its.
  enum InputHealth : uint32_t { kInputsHealthy = 0, kInputSick = 2, kInputComatose = 4 };

  QoxStateCollector(const ZmoRef<QoxStateSet>& set, const ZmoRef<QoxFragment>& fragment);

  const ZmoRef<QoxStateSet>& GetStateSet() const { return set_; }
  // A state that has been deleted reads null.
  const QoxStates& GetStates() const { return states_; }
  // Each once.
  void Add(const ZmoRef<QoxState>& state);
  void Remove(const ZmoRef<QoxState>& state);

  bool IsNull() const override { return states_.empty(); }
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

  // The worst health of what it gathered.
  virtual InputHealth GetInputHealthStatus() const;
  virtual uint32_t GetHealthFlags() const { return GetInputHealthStatus(); }

 protected:
  QoxStateCollector() = default;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxStateSet> set_;
  QoxStates states_;
};
