// The wires of a profile or a path, as the state of a feature.
#pragma once

#include "platform/model/profiles/tool_body_builder.h"
#include "platform/model/profiles/wire.h"
#include "platform/model/states/state_set.h"

class QoxWireSet : public QoxStateSet {
  ZMO_CLASS(QoxWireSet, QoxStateSet);

 public:
  explicit QoxWireSet(const ZmoRef<QoxFragment>& fragment, QoxStates wires = {})
      : QoxStateSet(fragment, std::move(wires)) {}

  std::vector<ZmoRef<QoxWire>> GetWires() const { return GetMembersOf<QoxWire>(); }
  void Clear() override { SetMembers({}); }

  // Has the builder make a body of each wire, from the outermost inward; unites those that add
  // material and subtracts the holes. After anything but plain success `body` is left as it was.
  WyxResult BuildToolBody(QoxToolBodyBuilder& builder, ObxBODY& body) const;

 protected:
  QoxWireSet() = default;
};
