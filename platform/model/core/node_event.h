// Tells the host that a node has changed. The sender is the node's component.
#pragma once

#include <vector>

#include "platform/storage/notifier.h"

class QoxNode;
class ZmoMetaType;

class QoxNodeEvent : public ZmoEvent {
 public:
  enum Code : uint32_t { kHealthChanged = 2, kVisibilityChanged = 4, kEdited = 8 };

  QoxNodeEvent(const ZmoRef<QoxNode>& node, uint32_t code);
  // Does nothing for a null node.
  static void Post(const ZmoRef<QoxNode>& node, uint32_t code, uint64_t mask = kZmoNotifyAfter);

  const ZmoRef<QoxNode>& Node() const { return node_; }
  // Still known to a listener that hears of the event when the node has gone.
  const ZmoMetaType* NodeType() const { return node_type_; }
  // Other nodes that it concerns.
  const std::vector<ZmoRef<QoxNode>>& FurtherNodes() const { return further_nodes_; }
  void AddNode(const ZmoRef<QoxNode>& node) { further_nodes_.push_back(node); }
  // The poster's word to its listeners; set unless it says otherwise.
  bool Flag() const { return flag_; }
  void SetFlag(bool flag) { flag_ = flag; }

  bool Equal(const ZmoEvent& other) const override;
  std::unique_ptr<ZmoEvent> Copy() const override;

 private:
  ZmoRef<QoxNode> node_;
  std::vector<ZmoRef<QoxNode>> further_nodes_;
  const ZmoMetaType* node_type_;
  bool flag_ = true;
};
