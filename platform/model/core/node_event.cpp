/*
 * Builds events about a node, with the container of the node's fragment as sender, and lets them
 * be posted, compared and copied.
 */
#include "platform/model/core/node_event.h"

#include "platform/model/core/fragment.h"

namespace {

// Null for a null node or one outside any fragment, so such an event has no sender.
ZmoRefBase ComponentOf(const ZmoRef<QoxNode>& node) {
  if (!node || !node.Peek()->GetFragment()) return {};
  return node.Peek()->GetFragment().Peek()->GetContainer();
}

}  // namespace

QoxNodeEvent::QoxNodeEvent(const ZmoRef<QoxNode>& node, uint32_t code)
    : ZmoEvent(ComponentOf(node), code), node_(node), node_type_(Zmo::MetaTypeOf(node)) {}

void QoxNodeEvent::Post(const ZmoRef<QoxNode>& node, uint32_t code, uint64_t mask) {
  if (node) ZmoNotifier::NotifyOf(QoxNodeEvent(node, code), mask);
}

bool QoxNodeEvent::Equal(const ZmoEvent& other) const {
  // The cast gives null for another class of event, which is then unequal. Events that differ only
  // in their flag or further nodes are unequal too.
  const auto* node_event = dynamic_cast<const QoxNodeEvent*>(&other);
  return node_event && ZmoEvent::Equal(other) && node_event->node_ == node_ &&
         node_event->node_type_ == node_type_ && node_event->further_nodes_ == further_nodes_ &&
         node_event->flag_ == flag_;
}

std::unique_ptr<ZmoEvent> QoxNodeEvent::Copy() const {
  return std::make_unique<QoxNodeEvent>(*this);
}
