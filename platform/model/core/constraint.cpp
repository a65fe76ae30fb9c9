/*
 * Lets a constraint take on the worst health among its input states and the states behind those.
 */
#include "platform/model/core/constraint.h"

#include "platform/model/states/state.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxConstraint, "{13990279-37C9-4C47-8688-1FDAE3DAEF55}", .flags = kZmoBaseOnly);
ZMO_DEFINE(QoxDirectedConstraint, "{EF84B1C4-D535-4ACB-9491-72E5D031FADA}", .flags = kZmoBaseOnly);

void QoxConstraint::PropagateHealthToSelf() {
  QoxDependencies inputs;
  GetDependencies(inputs);
  for (size_t i = 0; i < inputs.size(); ++i) {  // grows by what the states are made of
    const auto state = ZmoCast<QoxState>(inputs[i]);
    if (!state) continue;
    // Comatose is the worst, so the search ends here; after a sick state it goes on, since a
    // comatose one may still follow.
    if (state.Peek()->IsComatose()) return SetComatose();
    if (state.Peek()->IsSick() && IsHealthy()) SetSick();
    state.Peek()->GetDependencies(inputs);
  }
}

void QoxConstraint::Fields(ZmoFields& f) { f(birthday_); }
