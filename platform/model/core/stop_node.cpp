/*
 * Holds the stop as a reference to the first node beyond it, and compares places in the browser to
 * tell what lies beyond.
 */
#include "platform/model/core/stop_node.h"

#include "platform/model/browser/browser_util.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxStopNode, "{98219EF1-AD5C-4D8B-9879-10AF1CAE152A}");

void QoxStopNode::MoveBefore(const ZmoRef<QoxNode>& node) {
  first_beyond_ = node;
  MarkEdited();
}

bool QoxStopNode::IsBeyond(const ZmoRef<QoxNode>& node) const {
  const auto stop = QoxBrowserUtil::PositionOf(first_beyond_);
  // The node at the stop is itself beyond. A node without a position compares below any position,
  // so it is not.
  return stop && QoxBrowserUtil::PositionOf(node) >= stop;
}

void QoxStopNode::StepPast(const ZmoRef<QoxNode>& node) {
  if (node != first_beyond_) return;
  const auto nodes = QoxBrowserUtil::GetAllBrowserNodesInOrderNoDups(GetFragment());
  // Of five nodes, the last has position 4, which gives 5 and so a null stop. A node without a
  // position gives 6 and ends the same way.
  const size_t next = QoxBrowserUtil::PositionOf(node).value_or(nodes.size()) + 1;
  MoveBefore(next < nodes.size() ? nodes[next] : nullptr);
}

void QoxStopNode::Fields(ZmoFields& f) { f(first_beyond_); }
