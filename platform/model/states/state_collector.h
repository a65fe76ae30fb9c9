// Gathers states for a state set: the set depends on the collector, and the collector on what it
// has gathered, so a change of any of them reaches what reads the set without the set holding them.
// It is a state itself, so that template extraction finds it on the paths below a feature.
#pragma once

#include <cstdint>

#include "platform/model/states/state_set.h"

class QoxStateCollector : public QoxState {
  ZMO_CLASS(QoxStateCollector, QoxState);

 public:
  // The health of what a collector gathered, as a host reads it. The numbers are its.
  enum InputHealth : uint32_t { kInputsHealthy = 0, kInputSick = 2, kInputComatose = 4 };

  QoxStateCollector(const ZmoRef<QoxStateSet>& set, const ZmoRef<QoxFragment>& fragment);

  // The set that it feeds; null once that is deleted.
  const ZmoRef<QoxStateSet>& StateSet() const { return set_; }
  // Those that still exist.
  QoxStates GetStates() const;
  template <typename T>
  std::vector<ZmoRef<T>> GetStatesOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& state : states_)
      if (auto typed = ZmoCast<T>(state)) found.push_back(std::move(typed));
    return found;
  }

  // A state is collected once; a null one not at all.
  void Add(const ZmoRef<QoxState>& state);
  // False when it was not collected.
  bool Remove(const ZmoRef<QoxState>& state);
  void RemoveAll();
  // Forgets the bodies and other states that have been deleted, here and in the set that it feeds.
  virtual void BodyCleanup();
  bool HasDeletedStates() const;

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
