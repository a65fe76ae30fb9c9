// The end of a part's history. The features beyond it are left out of the part.
#pragma once

#include "platform/model/core/node.h"

class QoxStopNode : public QoxNode {
  ZMO_CLASS(QoxStopNode, QoxNode);

 public:
  explicit QoxStopNode(const ZmoRef<QoxFragment>& fragment) : QoxNode(fragment) {}

  // Stops before that node of the browser; with null, at the very end.
  void MoveBefore(const ZmoRef<QoxNode>& node);
  const ZmoRef<QoxNode>& FirstBeyond() const { return first_beyond_; }
  bool IsBeyond(const ZmoRef<QoxNode>& node) const;
  // For a node that is about to be deleted: what follows it stays beyond the stop.
  void StepPast(const ZmoRef<QoxNode>& node);

 private:
  QoxStopNode() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxNode> first_beyond_;
};
