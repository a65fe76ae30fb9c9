// The browser: the ordered, labelled tree in which a fragment shows its nodes.
//
// A node is in the browser when it stands at the top level or under a parent; it may stand under
// several. Browser order takes a parent before its children and counts a node where it first
// stands. Hiding a child only keeps it from the user's eyes: every query here still finds it.
// All functions answer a null argument with nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/storage/ref.h"

class QoxFragment;
class QoxNode;

namespace QoxBrowserUtil {

using Nodes = std::vector<ZmoRef<QoxNode>>;

// Relative to a target node.
enum EInsertionLocationType { kBefore = 0, kAfter = 1, kLastChild = 2, kFirstChild = 3 };

// Puts the node at that place, and takes it from any other; with no target, at the end of the top
// level. A node without a label gets its default one.
void MakeBrowserVisible(const ZmoRef<QoxNode>& node, const ZmoRef<QoxNode>& target = {},
                        EInsertionLocationType location = kBefore);
// Takes the node out, with what stands under it. It keeps its label.
void MakeBrowserInvisible(const ZmoRef<QoxNode>& node);
// For a node that leaves its fragment: its children take its place, and its collector drops it.
void RemoveFromBrowser(const ZmoRef<QoxNode>& node);
// Moves the node with its children. False, moving nothing, when the target is null or is the node
// or one of its descendants, or when a sibling is wanted of a node that is not in the browser.
bool DoReorderSurgery(const ZmoRef<QoxNode>& node, const ZmoRef<QoxNode>& target,
                      EInsertionLocationType location);
// Shows `child` under `parent` as well as under its other parents.
bool AppendNestedBrowserChild(const ZmoRef<QoxNode>& parent, const ZmoRef<QoxNode>& child);
void RemoveBrowserChild(const ZmoRef<QoxNode>& parent, const ZmoRef<QoxNode>& child);
// Puts the listed children in that order, in the places that they hold between them.
void SortChildNodes(const ZmoRef<QoxNode>& parent, const Nodes& order);
// The same for any list.
Nodes Rearranged(Nodes nodes, const Nodes& order);

// Both do nothing unless `child` stands under `parent`.
void HideBrowserChild(const ZmoRef<QoxNode>& parent, const ZmoRef<QoxNode>& child);
void UnHideBrowserChild(const ZmoRef<QoxNode>& parent, const ZmoRef<QoxNode>& child);
bool IsHidden(const ZmoRef<QoxNode>& node);

bool IsInBrowser(const ZmoRef<QoxNode>& node);
Nodes GetTopLevelBrowserNodes(const ZmoRef<QoxFragment>& fragment);
Nodes GetBrowserChildren(const ZmoRef<QoxNode>& parent);
// The nodes that it stands directly under, and the first of them.
Nodes GetBrowserParents(const ZmoRef<QoxNode>& node);
ZmoRef<QoxNode> GetBrowserParent(const ZmoRef<QoxNode>& node);

Nodes GetAllBrowserNodesInOrderNoDups(const ZmoRef<QoxFragment>& fragment);
// The node's index in that list. Constant time while the tree stays as it is.
std::optional<size_t> PositionOf(const ZmoRef<QoxNode>& node);
// Nodes that are not in the browser come last, in the order that they had.
void SortInBrowserOrder(Nodes& nodes);

// A node may have a label without being in the browser, as bodies do.
std::wstring GetLabel(const ZmoRef<QoxNode>& node);
void SetLabel(const ZmoRef<QoxNode>& node, const std::wstring& label);
// Among the nodes in the browser; case counts.
bool DoesBrowserLabelExist(const ZmoRef<QoxFragment>& fragment, const std::wstring& label);
// `label` when no node in the browser has it in any case; else with "_" and the next number above
// those in use.
std::wstring MakeUniqueLabel(const ZmoRef<QoxFragment>& fragment, const std::wstring& label);
// The first of `label`, `label`_1, `label`_2... that no node in the browser has.
std::wstring FirstFreeLabel(const ZmoRef<QoxFragment>& fragment, const std::wstring& label);

}  // namespace QoxBrowserUtil
