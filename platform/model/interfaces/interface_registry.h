// The Kuplets of one document in their order, which is the order in which a component lists them
// and a derive keeps them.
#pragma once

#include <vector>

#include "platform/model/interfaces/comp_interface.h"

class QoxCompInterfaceRegistry : public QoxNode {
  ZMO_CLASS(QoxCompInterfaceRegistry, QoxNode);

 public:
  explicit QoxCompInterfaceRegistry(const ZmoRef<QoxFragment>& fragment) : QoxNode(fragment) {}

  // Null when the fragment has none yet; Ensure makes it.
  static ZmoRef<QoxCompInterfaceRegistry> Find(const ZmoRef<QoxFragment>& fragment);
  static ZmoRef<QoxCompInterfaceRegistry> Ensure(const ZmoRef<QoxFragment>& fragment);

  // Live nodes only, in order.
  std::vector<ZmoRef<QoxCompInterfaceConstraint>> GetInterfaces() const;
  ZmoRef<QoxCompInterfaceConstraint> FindInterface(const QoxInterfaceId& id) const;

  void Append(const ZmoRef<QoxCompInterfaceConstraint>& node);
  // Puts `node` just before or after `anchor`; false, moving nothing, when either is not listed.
  bool Move(const ZmoRef<QoxCompInterfaceConstraint>& node,
            const ZmoRef<QoxCompInterfaceConstraint>& anchor, bool before);

 private:
  QoxCompInterfaceRegistry() = default;
  void Fields(ZmoFields& f);

  std::vector<ZmoRef<QoxCompInterfaceConstraint>> order_;
};
