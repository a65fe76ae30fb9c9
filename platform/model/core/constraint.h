// Nodes that compute.
#pragma once

#include "platform/model/core/node.h"

class QoxComputeContext;

// The birthday of what is made now. Older features keep the algorithms that they were made with.
inline constexpr uint32_t kQoxCurrentBirthday = 2300;

class QoxConstraint : public QoxNode {
  ZMO_CLASS(QoxConstraint, QoxNode);

 public:
  uint32_t GetBirthday() const { return birthday_; }
  void SetBirthday(uint32_t birthday) { birthday_ = birthday; }

  // Takes on the worst health among the states that it depends on.
  void PropagateHealthToSelf();

 protected:
  QoxConstraint() = default;
  explicit QoxConstraint(const ZmoRef<QoxFragment>& fragment) : QoxNode(fragment) {}

 private:
  void Fields(ZmoFields& f);

  uint32_t birthday_ = kQoxCurrentBirthday;
};

// Computes its dependents from its dependencies. Only features have their health and diagnoses
// managed by the engine; any other constraint sees to its own.
class QoxDirectedConstraint : public QoxConstraint {
  ZMO_CLASS(QoxDirectedConstraint, QoxConstraint);

 public:
  virtual WyxResult Compute(QoxComputeContext* /*context*/) { return {}; }
  // An error when the features that follow it could not make their bodies again. The engine then
  // undoes none of them, and the fragment stays behind.
  virtual WyxResult CheckReplay() const { return {}; }

 protected:
  QoxDirectedConstraint() = default;
  explicit QoxDirectedConstraint(const ZmoRef<QoxFragment>& fragment) : QoxConstraint(fragment) {}
};
