// Tells the host that a node has changed. The sender is the node's component.
#pragma once

#include "platform/storage/notifier.h"

class QoxNode;

class QoxNodeEvent : public ZmoEvent {
 public:
  enum Code : uint32_t { kHealthChanged = 2, kEdited = 8 };

  QoxNodeEvent(const ZmoRef<QoxNode>& node, uint32_t code);
  // Does nothing for a null node.
  static void Post(const ZmoRef<QoxNode>& node, uint32_t code, uint64_t mask = kZmoNotifyAfter);

  const ZmoRef<QoxNode>& Node() const { return node_; }

  bool Equal(const ZmoEvent& other) const override;
  std::unique_ptr<ZmoEvent> Copy() const override;

 private:
  ZmoRef<QoxNode> node_;
};
