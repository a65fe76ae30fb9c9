// A node's label and its place in the browser. Change both through QoxBrowserUtil, which keeps
// the two ends of every link and the fragment's indexes in step.
#pragma once

#include <string>
#include <vector>

#include "platform/model/core/attribute.h"

class QoxNode;

class QoxBrowserInfoAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBrowserInfoAttribute, QoxAttribute);

 public:
  explicit QoxBrowserInfoAttribute(const ZmoRef<QoxNode>& owner);

  // Null for a node that never had a label or a place.
  static const QoxBrowserInfoAttribute* Of(const ZmoRef<QoxNode>& node);

  const std::wstring& GetLabel() const { return label_; }
  const std::vector<ZmoRef<QoxNode>>& GetParents() const { return parents_; }
  const std::vector<ZmoRef<QoxNode>>& GetChildren() const { return children_; }
  bool IsTopLevel() const { return top_level_; }
  bool IsPlaced() const { return top_level_ || !parents_.empty(); }
  bool IsHidden() const { return hidden_; }

 private:
  friend class QoxBrowserEditor;

  QoxBrowserInfoAttribute() = default;
  void Fields(ZmoFields& f);

  std::wstring label_;
  std::vector<ZmoRef<QoxNode>> parents_;
  std::vector<ZmoRef<QoxNode>> children_;
  bool top_level_ = false;
  bool hidden_ = false;
};
