/*
 * Answers queries from the nodes' info attributes and the root's indexes, and makes changes
 * through a QoxBrowserEditor for the node's fragment. Moves meet in DoReorderSurgery, which checks
 * the target, unlinks the node everywhere and links it once. AppendNestedBrowserChild is the way
 * to a further parent.
 */
#include "platform/model/browser/browser_util.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/model/browser/browser_collector.h"
#include "platform/model/browser/browser_editor.h"
#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/browser/browser_root.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node.h"

namespace QoxBrowserUtil {
namespace {

using Node = ZmoRef<QoxNode>;

// Serves as a position that Link cuts down to the end of the list, and as the rank of nodes that
// have no position.
constexpr size_t kEnd = std::numeric_limits<size_t>::max();

// Stored lists may still hold references to deleted nodes. They are dropped from a copy, so the
// stored list keeps its entries.
Nodes Live(Nodes nodes) {
  std::erase_if(nodes, [](const Node& node) { return !node; });
  return nodes;
}

bool StandsUnder(const Node& parent, const Node& child) {
  const auto* info = QoxBrowserInfoAttribute::Of(child);
  // The test for a null parent matters: null could otherwise match the entry of a deleted parent.
  return parent && info && std::ranges::count(info->GetParents(), parent) != 0;
}

bool IsSelfOrAncestor(const Node& candidate, const Node& node) {
  // A node may have several parents, so the walk upwards branches; this set keeps a shared
  // ancestor from being walked twice.
  std::unordered_set<Node> seen;
  for (Nodes pending{node}; !pending.empty();) {
    const Node next = std::move(pending.back());
    pending.pop_back();
    if (next == candidate) return true;
    if (!seen.insert(next).second) continue;
    for (Node& parent : GetBrowserParents(next)) pending.push_back(std::move(parent));
  }
  return false;
}

// Both must lie in the same fragment, and the target must not be the node or stand below it. With
// b under a, moving a under b is refused, since the walk up from b meets a; the link would close a
// cycle.
bool CanHold(const Node& target, const Node& node) {
  return node && target && node.Peek()->GetFragment() &&
         node.Peek()->GetFragment() == target.Peek()->GetFragment() &&
         !IsSelfOrAncestor(node, target);
}

size_t IndexIn(const Nodes& siblings, const Node& node) {
  return std::ranges::find(siblings, node) - siblings.begin();
}

// Whether the node stands where it is to go, and nowhere else. Updates ask for the same moves
// again and again, and a change of order makes the engine look at every feature.
bool IsAlreadyAt(const Node& node, const Node& parent, EInsertionLocationType location) {
  const auto* info = QoxBrowserInfoAttribute::Of(parent);
  if (!info || GetBrowserParents(node) != Nodes{parent}) return false;
  const Nodes& siblings = info->GetChildren();
  return !siblings.empty() &&
         (location == kFirstChild ? siblings.front() : siblings.back()) == node;
}

const QoxLabelIndex& LabelsOf(const ZmoRef<QoxFragment>& fragment) {
  // Gives the callers an empty index to refer to when there is no fragment.
  static const QoxLabelIndex kNone;
  return fragment ? fragment.Peek()->Browser().GetLabels(*fragment.Peek()) : kNone;
}

void SetHidden(const Node& parent, const Node& child, bool hidden) {
  // The flag belongs to the child and not to the link, so hiding it under one parent hides it
  // under its others too.
  if (StandsUnder(parent, child) && IsHidden(child) != hidden)
    QoxBrowserEditor::SetHidden(child, hidden);
}

}  // namespace

void MakeBrowserVisible(const Node& node, const Node& target, EInsertionLocationType location) {
  QoxBrowserEditor editor(node);
  if (!editor) return;
  // Labelled before it is placed, so that Link enters the label in the index together with the
  // node.
  if (GetLabel(node).empty()) node->MakeDefaultBrowserLabel();
  // A refused move, as with a null target or one below the node, falls through to the end of the
  // top level.
  if (DoReorderSurgery(node, target, location)) return;
  editor.UnlinkEverywhere(node);
  editor.Link({}, kEnd, node);
}

void MakeBrowserInvisible(const Node& node) {
  // Links to the node's own children stay, so placing it again brings them back with it.
  if (QoxBrowserEditor editor(node); editor && IsInBrowser(node)) editor.UnlinkEverywhere(node);
}

void RemoveFromBrowser(const Node& node) {
  if (const auto collector = QoxBrowserCollector::CollectorOf(node)) collector->RemoveChild(node);
  // Without an attribute there is nothing to unlink, and the editor would create one just by
  // asking.
  if (!QoxBrowserInfoAttribute::Of(node)) return;
  QoxBrowserEditor editor(node);
  if (!editor) return;

  // The loop runs over a copy, since Unlink changes the stored list. A child that also stands
  // elsewhere stays there and is not moved.
  for (const Node& child : GetBrowserChildren(node)) {
    editor.Unlink(node, child);
    if (IsInBrowser(child)) continue;
    QoxBrowserEditor::SetHidden(child, false);
    // The node must still be in its place, because it is the target. Each child goes directly
    // before it, which keeps their order: {x, n} with c and d under n becomes {x, c, n}, then {x,
    // c, d, n}, and the last unlinking leaves {x, c, d}.
    DoReorderSurgery(child, node, kBefore);
  }
  editor.UnlinkEverywhere(node);
}

bool DoReorderSurgery(const Node& node, const Node& target, EInsertionLocationType location) {
  const bool as_child = location == kFirstChild || location == kLastChild;
  // A parent may itself be outside the browser, but a sibling must have a place to stand next to.
  if (!CanHold(target, node) || (!as_child && !IsInBrowser(target))) return false;
  if (as_child && IsAlreadyAt(node, target, location)) return true;

  QoxBrowserEditor editor(node);
  editor.UnlinkEverywhere(node);
  if (as_child) {
    editor.Link(target, location == kFirstChild ? 0 : kEnd, node);
  } else {
    const Node parent = GetBrowserParent(target);
    // The index is taken after the node has been unlinked. To move a before c in {a, b, c}, c is
    // found at 1 in {b, c}, which gives {b, a, c}; the earlier index 2 would put a behind c. A
    // target with several parents counts under its first.
    editor.Link(parent, IndexIn(editor.ChildrenOf(parent), target) + (location == kAfter), node);
  }
  return true;
}

bool AppendNestedBrowserChild(const Node& parent, const Node& child) {
  if (!CanHold(parent, child)) return false;
  if (StandsUnder(parent, child)) return true;
  if (GetLabel(child).empty()) child->MakeDefaultBrowserLabel();
  QoxBrowserEditor editor(child);
  // Gaining a parent ends a place at the top level, while other parents are kept.
  editor.Unlink({}, child);
  editor.Link(parent, kEnd, child);
  return true;
}

void RemoveBrowserChild(const Node& parent, const Node& child) {
  if (QoxBrowserEditor editor(child); editor && StandsUnder(parent, child))
    editor.Unlink(parent, child);
}

void SortChildNodes(const Node& parent, const Nodes& order) {
  // The collector keeps its own list of children, which must follow the same order as the tree.
  if (const auto collector = ZmoCast<QoxBrowserCollector>(parent)) collector->SortChildren(order);
  const Nodes children = GetBrowserChildren(parent);
  const Nodes sorted = Rearranged(children, order);
  // ChildrenOf discards the browser order, so it is asked only when the sorting changes something.
  if (QoxBrowserEditor editor(parent); editor && sorted != children)
    editor.ChildrenOf(parent) = sorted;
}

// Only the listed nodes change places among themselves. For {a, x, b, c} and the order {c, a},
// places 0 and 3 are shared out anew and the result is {c, x, b, a}.
Nodes Rearranged(Nodes nodes, const Nodes& order) {
  std::unordered_map<Node, size_t> ranks;
  // A node that is listed twice keeps its first rank, as emplace does not overwrite.
  for (const Node& node : order) ranks.emplace(node, ranks.size());

  Nodes listed;
  std::ranges::copy_if(nodes, std::back_inserter(listed),
                       [&](const Node& node) { return ranks.contains(node); });
  std::ranges::stable_sort(listed, {}, [&](const Node& node) { return ranks.at(node); });
  auto next = listed.begin();
  for (Node& node : nodes)
    if (ranks.contains(node)) node = *next++;
  return nodes;
}

void HideBrowserChild(const Node& parent, const Node& child) { SetHidden(parent, child, true); }

void UnHideBrowserChild(const Node& parent, const Node& child) { SetHidden(parent, child, false); }

bool IsHidden(const Node& node) {
  const auto* info = QoxBrowserInfoAttribute::Of(node);
  return info && info->IsHidden();
}

bool IsInBrowser(const Node& node) {
  const auto* info = QoxBrowserInfoAttribute::Of(node);
  return info && info->IsPlaced();
}

Nodes GetTopLevelBrowserNodes(const ZmoRef<QoxFragment>& fragment) {
  return fragment ? Live(fragment.Peek()->Browser().TopLevelNodes()) : Nodes();
}

Nodes GetBrowserChildren(const Node& parent) {
  const auto* info = QoxBrowserInfoAttribute::Of(parent);
  return info ? Live(info->GetChildren()) : Nodes();
}

Nodes GetBrowserParents(const Node& node) {
  const auto* info = QoxBrowserInfoAttribute::Of(node);
  return info ? Live(info->GetParents()) : Nodes();
}

Node GetBrowserParent(const Node& node) {
  const Nodes parents = GetBrowserParents(node);
  return parents.empty() ? Node() : parents.front();
}

Nodes GetAllBrowserNodesInOrderNoDups(const ZmoRef<QoxFragment>& fragment) {
  return fragment ? fragment.Peek()->Browser().GetOrder().nodes : Nodes();
}

std::optional<size_t> PositionOf(const Node& node) {
  if (!node || !node.Peek()->GetFragment()) return std::nullopt;
  const auto& positions = node.Peek()->GetFragment().Peek()->Browser().GetOrder().positions;
  const auto found = positions.find(node);
  return found != positions.end() ? std::optional(found->second) : std::nullopt;
}

void SortInBrowserOrder(Nodes& nodes) {
  // Nodes without a position share one rank, and the stable sort keeps them as they were: p and q
  // unplaced, b at 4 and a at 1 turn {p, b, q, a} into {a, b, p, q}.
  std::ranges::stable_sort(nodes, {},
                           [](const Node& node) { return PositionOf(node).value_or(kEnd); });
}

std::wstring GetLabel(const Node& node) {
  const auto* info = QoxBrowserInfoAttribute::Of(node);
  return info ? info->GetLabel() : std::wstring();
}

void SetLabel(const Node& node, const std::wstring& label) {
  // A node that lies in no fragment still stores its label; there is just no index to tell.
  // Setting an empty label on a node without one creates no attribute.
  if (node && GetLabel(node) != label) QoxBrowserEditor(node).SetLabel(node, label);
}

bool DoesBrowserLabelExist(const ZmoRef<QoxFragment>& fragment, const std::wstring& label) {
  return LabelsOf(fragment).Contains(label);
}

std::wstring MakeUniqueLabel(const ZmoRef<QoxFragment>& fragment, const std::wstring& label) {
  const QoxLabelIndex& labels = LabelsOf(fragment);
  if (!labels.ContainsIgnoringCase(label)) return label;
  // Counts on from the highest number and leaves gaps unfilled: with Rib and Rib_4 in use, Rib
  // becomes Rib_5, where FirstFreeLabel gives Rib_1.
  return label + L'_' + std::to_wstring(labels.HighestSuffix(label) + 1);
}

std::wstring FirstFreeLabel(const ZmoRef<QoxFragment>& fragment, const std::wstring& label) {
  const QoxLabelIndex& labels = LabelsOf(fragment);
  std::wstring candidate = label;
  // Case counts here, so rib is free while only Rib is in use, although MakeUniqueLabel would add
  // a number.
  for (size_t n = 1; labels.Contains(candidate); ++n) candidate = label + L'_' + std::to_wstring(n);
  return candidate;
}

}  // namespace QoxBrowserUtil
