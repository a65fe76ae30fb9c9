/*
 * Walks the tree with a stack whose last entry is the current node. Moving on pops it and pushes
 * its children in reverse, so the first child comes next and a subtree is finished before the
 * following sibling.
 */
#include "platform/derive/nodes/node_iterator.h"

#include <utility>

#include "platform/derive/nodes/multi_node.h"

HlxBaseDerivedNodeIterator::HlxBaseDerivedNodeIterator(const HlxBaseDerivedNode* start,
                                                       bool skip_start)
    : start_(const_cast<HlxBaseDerivedNode*>(start)), skip_start_(skip_start) {}

HlxBaseDerivedNode* HlxBaseDerivedNodeIterator::GetNode() const {
  Begin();
  return pending_.empty() ? nullptr : pending_.back();
}

HlxDerivedSrcKey* HlxBaseDerivedNodeIterator::GetKey() const {
  return IsDone() ? nullptr : GetNode()->GetSrcInfo();
}

HlxBaseDerivedNodeIterator& HlxBaseDerivedNodeIterator::operator++() {
  if (const HlxBaseDerivedNode* node = GetNode()) {
    pending_.pop_back();
    // The children are read only now, so the current node must still exist when the walk moves on.
    ListChildrenOf(*node);
  }
  return *this;
}

void HlxBaseDerivedNodeIterator::Begin() const {
  // Emptying start_ makes later calls do nothing.
  HlxBaseDerivedNode* start = std::exchange(start_, nullptr);
  if (!start) return;
  if (!skip_start_ && OnCanAddNode(start))
    pending_.push_back(start);
  else
    ListChildrenOf(*start);
}

void HlxBaseDerivedNodeIterator::ListChildrenOf(const HlxBaseDerivedNode& node) const {
  if (!node.AsMulti()) return;
  const auto& children = node.AsMulti()->GetChildren();
  for (auto child = children.rbegin(); child != children.rend(); ++child)
    if (OnCanAddNode(child->get())) pending_.push_back(child->get());
}
