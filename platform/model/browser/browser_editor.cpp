/*
 * Makes every link at both ends: in the child's parents or top-level flag, and in the list of
 * siblings that holds it. The root is told of each change, so that its order and label index
 * follow. Link tests for neither cycles nor repeats; callers rule them out first.
 */
#include "platform/model/browser/browser_editor.h"

#include <algorithm>
#include <utility>

#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_root.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node.h"

QoxBrowserEditor::QoxBrowserEditor(const Node& node) {
  if (node && node.Peek()->GetFragment()) root_ = &node.Peek()->GetFragment()->Browser();
}

QoxBrowserInfoAttribute& QoxBrowserEditor::InfoOf(const Node& node) {
  const auto info = node.Peek()->FindAttribute<QoxBrowserInfoAttribute>();
  return info ? *info : *Zmo::New<QoxBrowserInfoAttribute>(node, node);
}

std::vector<QoxBrowserEditor::Node>& QoxBrowserEditor::ChildrenOf(const Node& parent) {
  // The caller gets the list itself and may change it, so even a mere look counts as a reordering.
  root_->NoteReordered();
  return parent ? InfoOf(parent).children_ : root_->TopLevelNodes();
}

void QoxBrowserEditor::Link(const Node& parent, size_t position, const Node& child) {
  QoxBrowserInfoAttribute& info = InfoOf(child);
  // Asked before the link is made: a label enters the index with the node's first place, and a
  // second parent must not add it again.
  if (!info.IsPlaced()) root_->NoteRelabelled({}, info.label_);
  if (parent) {
    info.parents_.push_back(parent);
  } else {
    info.top_level_ = true;
  }
  std::vector<Node>& siblings = ChildrenOf(parent);
  // Any position past the end appends: the largest size_t among three siblings becomes 3.
  siblings.insert(siblings.begin() + std::min(position, siblings.size()), child);
}

void QoxBrowserEditor::Unlink(const Node& parent, const Node& child) {
  QoxBrowserInfoAttribute& info = InfoOf(child);
  const bool was_linked =
      parent ? std::erase(info.parents_, parent) != 0 : std::exchange(info.top_level_, false);
  if (!was_linked) return;
  // Asked after the link is gone, so the label leaves the index only with the last place.
  if (!info.IsPlaced()) root_->NoteRelabelled(info.label_, {});

  // What moves is mostly what was added last.
  std::vector<Node>& siblings = ChildrenOf(parent);
  const auto found = std::find(siblings.rbegin(), siblings.rend(), child);
  // A reverse iterator's base lies one element further on, hence the step: for c in {a, b, c},
  // base() is the end and next(found).base() is c.
  if (found != siblings.rend()) siblings.erase(std::next(found).base());
}

void QoxBrowserEditor::UnlinkEverywhere(const Node& child) {
  // Unlink erases from parents_, so the loop runs over a copy.
  for (const Node& parent : std::vector(InfoOf(child).parents_)) Unlink(parent, child);
  Unlink({}, child);
}

void QoxBrowserEditor::SetLabel(const Node& node, const std::wstring& label) {
  QoxBrowserInfoAttribute& info = InfoOf(node);
  if (root_ && info.IsPlaced()) root_->NoteRelabelled(info.label_, label);
  info.label_ = label;
}

void QoxBrowserEditor::SetHidden(const Node& node, bool hidden) { InfoOf(node).hidden_ = hidden; }
