// The few changes that all others to a browser tree are made of. For this folder alone.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/ref.h"

class QoxBrowserInfoAttribute;
class QoxBrowserRoot;
class QoxNode;

class QoxBrowserEditor {
 public:
  using Node = ZmoRef<QoxNode>;

  // For the tree of the fragment that `node` lies in; false when it lies in none.
  explicit QoxBrowserEditor(const Node& node);
  explicit operator bool() const { return root_ != nullptr; }

  // In all of these, a null parent is the top level.
  std::vector<Node>& ChildrenOf(const Node& parent);
  void Link(const Node& parent, size_t position, const Node& child);
  void Unlink(const Node& parent, const Node& child);
  void UnlinkEverywhere(const Node& child);

  void SetLabel(const Node& node, const std::wstring& label);
  static void SetHidden(const Node& node, bool hidden);

 private:
  static QoxBrowserInfoAttribute& InfoOf(const Node& node);

  QoxBrowserRoot* root_ = nullptr;
};
