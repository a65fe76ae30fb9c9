/*
 * Owns the nodes by id and tracks what a recompute has to look at. Adding, editing or removing a
 * node feeds edited_ or lost_nodes_, which make the fragment behind, and keeps the dependency
 * graph in step. Questions about dependencies go to that graph, one step at a time through its
 * neighbours or at any distance through Search.
 */
#include "platform/model/core/fragment.h"

#include "platform/model/documents/component.h"
#include "platform/model/features/feature.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxFragment, "{C0893A1B-1825-4618-BB34-BACE2CCC0A00}", .flags = kZmoNotCloneable);

QoxFragment::QoxFragment(const ZmoRef<QoxComponent>& container, const ZmoRef<QoxFragment>& parent)
    : container_(container), parent_(parent) {}

ZmoRef<QoxNode> QoxFragment::GetNode(uint32_t id) const {
  const auto found = nodes_.find(id);
  return found == nodes_.end() ? nullptr : found->second;
}

// The result is a copy, so nodes_ may change while a caller walks it, as when BeforeDestroy
// destroys each node.
std::vector<ZmoRef<QoxNode>> QoxFragment::GetNodes() const {
  std::vector<ZmoRef<QoxNode>> nodes;
  nodes.reserve(nodes_.size());
  for (const auto& [id, node] : nodes_)
    if (node) nodes.push_back(node);
  return nodes;
}

std::vector<ZmoRef<QoxFeature>> QoxFragment::GetFeaturesInOrder() const {
  const QoxBrowserRoot::Order& order = browser_.GetOrder();
  std::vector<ZmoRef<QoxFeature>> features = OfType<QoxFeature>(order.nodes);
  for (const auto& feature : GetNodesOf<QoxFeature>())
    if (!order.positions.contains(feature)) features.push_back(feature);
  return features;
}

void QoxFragment::Add(QoxNode& node) {
  while (nodes_.contains(next_id_)) ++next_id_;
  // ResetNodeId can take an id ahead of the counter, hence the loop above: with next_id_ at 4 and
  // 5 taken, two additions get 4 and 6. Only id_ can be reset later; chrono_id_ keeps the number
  // given here.
  node.id_ = node.chrono_id_ = next_id_++;
  nodes_[node.id_] = &node;
  NoteEdited(&node);
}

void QoxFragment::Remove(const QoxNode& node) {
  // What was computed from the node must learn that it is gone.
  for (const auto& dependent : GetImmediateDependents(&node)) NoteEdited(dependent);
  // The dependents had to be found before this, as Forget drops the edges that lead to them.
  // lost_nodes_ keeps the fragment behind even when the node had no dependents to mark.
  nodes_.erase(node.id_);
  edited_.erase(&node);
  graph_.Forget(&node);
  lost_nodes_ = true;
}

bool QoxFragment::ResetNodeId(const ZmoRef<QoxNode>& node, uint32_t id) {
  if (!node || node->fragment_.Peek() != this || id == 0) return false;
  // Asking for the id that the node already has succeeds and changes nothing.
  if (const auto holder = GetNode(id)) return holder == node;
  nodes_.erase(node->id_);
  node->id_ = id;
  nodes_[id] = node;
  node->OnNodeIdChanged();
  return true;
}

void QoxFragment::SetNextNodeId(uint32_t id) { next_id_ = std::max(next_id_, id); }

void QoxFragment::NoteEdited(const ZmoRef<QoxNode>& node) {
  edited_.insert(node);
  // edited_ can't show that a node already in it was edited again; this list records every edit
  // made during the compute, repeats included.
  if (is_computing_) edited_while_computing_.push_back(node);
  DependencyChange(node);
}

void QoxFragment::DependencyChange(const ZmoRef<QoxNode>& node) { graph_.Invalidate(node); }

void QoxFragment::DependencyAdded(const ZmoRef<QoxNode>& node, const ZmoRef<QoxNode>& dependency) {
  graph_.AddDependency(node, dependency);
}

QoxNodeSet QoxFragment::GetImmediateDependencies(const ZmoRef<QoxNode>& node) const {
  return graph_.Predecessors(*this, node);
}

QoxNodeSet QoxFragment::GetImmediateDependents(const ZmoRef<QoxNode>& node) const {
  return graph_.Successors(*this, node);
}

QoxNodeSet QoxFragment::GetAllDependencies(const ZmoRef<QoxNode>& node) const {
  QoxNodeSet all;
  Search(node, {.forward = false}, nullptr, &all);
  return all;
}

QoxNodeSet QoxFragment::GetAllDependents(const ZmoRef<QoxNode>& node) const {
  QoxNodeSet all;
  Search(node, {.forward = true}, nullptr, &all);
  return all;
}

ZmoRef<QoxNode> QoxFragment::Search(const ZmoRef<QoxNode>& start, Walk walk,
                                    const std::function<bool(const ZmoRefBase&)>& wanted,
                                    QoxNodeSet* passed) const {
  QoxNodeSet own_record;
  QoxNodeSet& reached = passed ? *passed : own_record;
  ZmoRef<QoxNode> from = start;
  // reached is both the record and the queue: next is the position of the node to expand. If A
  // leads to B and C, and B to D, it grows to B, C, D, nearest first. The start is left out, so a
  // cycle back to it does not expand it twice.
  for (size_t next = 0;; from = reached[next++]) {
    for (const auto& node :
         walk.forward ? GetImmediateDependents(from) : GetImmediateDependencies(from)) {
      if (wanted && wanted(node)) return node;
      if (node != start) reached.Add(node);
    }
    // An immediate walk stops after the neighbours of the start; any other ends when each reached
    // node has been expanded.
    if (walk.immediate || next == reached.size()) return {};
  }
}

void QoxFragment::BeforeDestroy() {
  for (const auto& node : GetNodes()) Zmo::Destroy(node);
  QoxObject::BeforeDestroy();
}

// edited_ and lost_nodes_ are stored, so a fragment saved while behind is still behind when
// loaded. graph_ is not, since it can be read again from the nodes.
void QoxFragment::Fields(ZmoFields& f) {
  f(container_);
  f(parent_);
  f(nodes_);
  f(next_id_);
  f(counters_);
  f(edited_);
  f(lost_nodes_);
  f(browser_);
  f(variables_);
  f(timeline_);
}

WyxResult QoxFragment::PostRestore(ZmoMetaContext&) {
  // Null entries have to go first, because the check below looks into each node: its own id must
  // match its key, and it must point back to this fragment.
  std::erase_if(nodes_, [](const auto& entry) { return !entry.second; });
  std::erase_if(edited_, [](const auto& node) { return !node; });
  for (const auto& [id, node] : nodes_)
    if (node.Peek()->id_ != id || node.Peek()->fragment_.Peek() != this)
      return Wyx::Failure(L"The document is damaged: a node does not belong where it is listed.");
  return {};
}
