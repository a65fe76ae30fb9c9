/*
 * Records membership at two ends: the collector's child list, and an attribute on the child that
 * points back to the collector. AddChild and RemoveChild change both ends and tell the fragment
 * that dependencies changed. The list drives dependencies, health and suppression, while the
 * attribute answers CollectorOf. The place in the browser tree is separate from both, so a child
 * can leave the collector and still stand under it.
 */
#include "platform/model/browser/browser_collector.h"

#include <algorithm>

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/states/state_collector.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxBrowserCollector, "{A9F6416F-303B-4C91-8FB2-F8ACD96F7CE3}");
ZMO_DEFINE(QoxBrowserCollectorChildAttribute, "{B92F209B-45AF-406F-A341-31D12E95B378}");

QoxBrowserCollector::QoxBrowserCollector(const ZmoRef<QoxFragment>& fragment)
    : QoxDirectedConstraint(fragment) {}

ZmoRef<QoxBrowserCollector> QoxBrowserCollector::CollectorOf(const ZmoRef<QoxNode>& node) {
  const auto mark =
      node ? node.Peek()->FindAttribute<QoxBrowserCollectorChildAttribute>() : nullptr;
  return mark ? mark.Peek()->GetParent() : nullptr;
}

void QoxBrowserCollector::AddChild(const ZmoRef<QoxNode>& child) {
  const ZmoRef<QoxBrowserCollector> self(this);
  const auto former = CollectorOf(child);
  if (!child || former == self) return;
  const bool stands_here = std::ranges::count(QoxBrowserUtil::GetBrowserParents(child), self) != 0;
  if (!stands_here) {
    // The move goes first because it can be refused, for example when the child is an ancestor of
    // this collector. Returning here leaves the child with its former collector.
    if (!QoxBrowserUtil::DoReorderSurgery(child, self, QoxBrowserUtil::kLastChild)) return;
    if (QoxBrowserUtil::GetLabel(child).empty()) child->MakeDefaultBrowserLabel();
  }
  if (former) former->RemoveChild(child);
  // A mark whose collector has been deleted reads as no former collector, so RemoveChild was not
  // called and the mark is still on the child.
  if (const auto stale = child->FindAttribute<QoxBrowserCollectorChildAttribute>())
    child->DeleteAttribute(stale);

  Zmo::New<QoxBrowserCollectorChildAttribute>(child, child, self);
  children_.push_back(child);
  GetFragment()->DependencyAdded(self, child);
}

void QoxBrowserCollector::RemoveChild(const ZmoRef<QoxNode>& child) {
  // A null child has no collector and fails this test; the erase below then drops the entries of
  // deleted children.
  if (CollectorOf(child).Peek() == this)
    child->DeleteAttribute(child->FindAttribute<QoxBrowserCollectorChildAttribute>());
  if (std::erase(children_, child) != 0 && GetFragment()) GetFragment()->DependencyChange(this);
}

std::vector<ZmoRef<QoxNode>> QoxBrowserCollector::GetChildren() const {
  return GetChildrenOf<QoxNode>();
}

bool QoxBrowserCollector::HasDeletedChildren() const {
  return std::ranges::any_of(children_, [](const ZmoRef<QoxNode>& child) { return !child; });
}

void QoxBrowserCollector::SortChildren(const std::vector<ZmoRef<QoxNode>>& order) {
  children_ = QoxBrowserUtil::Rearranged(std::move(children_), order);
}

void QoxBrowserCollector::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& child : children_) dependencies.Add(child);
}

uint32_t QoxBrowserCollector::GetInputHealthStatus() const {
  bool sick = false;
  // Comatose outranks sick, so it ends the search at once. For a sick, a deleted and a comatose
  // child, the first sets the flag, the second is skipped and the third decides the result.
  for (const auto& child : children_) {
    if (!child) continue;
    if (child.Peek()->IsComatose()) return QoxStateCollector::kInputComatose;
    sick |= child.Peek()->IsSick();
  }
  return sick ? QoxStateCollector::kInputSick : QoxStateCollector::kInputsHealthy;
}

void QoxBrowserCollector::SetDirectlySuppressed() {
  QoxDirectedConstraint::SetDirectlySuppressed();
  for (const auto& child : GetChildrenOf<QoxConstraint>())
    if (child->CanBeSuppressed()) child->SetDirectlySuppressed();
}

void QoxBrowserCollector::SetUnsuppressed() {
  // Read before the base class changes the state. Without this test, a call on a folder that was
  // not suppressed would also release children that were suppressed one by one.
  const bool was_suppressed = IsDirectlySuppressed();
  QoxDirectedConstraint::SetUnsuppressed();
  if (!was_suppressed) return;
  for (const auto& child : GetChildrenOf<QoxConstraint>()) child->SetUnsuppressed();
}

void QoxBrowserCollector::Fields(ZmoFields& f) { f(children_, NotCloned{}); }

QoxBrowserCollectorChildAttribute::QoxBrowserCollectorChildAttribute(
    const ZmoRef<QoxNode>& child, const ZmoRef<QoxBrowserCollector>& parent)
    : QoxAttribute(child), parent_(parent) {}

void QoxBrowserCollectorChildAttribute::Fields(ZmoFields& f) { f(parent_, NotCloned{}); }
