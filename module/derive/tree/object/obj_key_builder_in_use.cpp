// Whether anything relies on the target of an object key builder.
#include "module/derive/tree/object/obj_key_builder.h"

#include <algorithm>

#include "platform/derive/collector.h"
#include "platform/derive/collector_state.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"

namespace {

// A node that belongs to no fragment has no dependents to offer, so the walk ends at it.
QoxNodeSet DependentsOf(const ZmoRef<QoxNode>& node) {
  const auto fragment = node.Peek()->GetFragment();
  return fragment ? fragment.Peek()->GetImmediateDependents(node) : QoxNodeSet();
}

// A node counts as a use unless all that depends on it agrees that it is none.
InUseEnum UseOfNode(InUseEnum use_of_dependents, bool has_dependents) {
  // Mixed answers match none of these. Dependents that give kUserIsDeleted and kUsedByDerived
  // together yield a combined value equal to neither, so the node counts as kUsedByModel. So does
  // a node without dependents, since nothing below it can explain it away.
  const bool is_unanimous = use_of_dependents == kUserIsDeleted ||
                            use_of_dependents == kUsedByDerived ||
                            (use_of_dependents == kNotInUse && has_dependents);
  return is_unanimous ? use_of_dependents : kUsedByModel;
}

}  // namespace

DependentRole QoxDerivedObjKeyBuilder::OnIsInUse(const ZmoRef<QoxNode>& node) const {
  // The derive's own collectors, and those of its occurrences.
  const auto is_collector_of_derive = [&] {
    return ZmoIs<QoxDerivedCollector>(node) ||
           (ZmoIs<QoxBrowserCollector>(node) &&
            ZmoIs<QoxDerivedCollector>(QoxBrowserUtil::GetBrowserParent(node)));
  };
  if (ZmoIs<QoxStopNode>(node) || ZmoIs<QoxDerColState>(node) || is_collector_of_derive())
    return DependentRole::kNoUse;
  // Without a copier nothing can be known as deleted, and the question stays open for CheckInUse
  // to settle.
  const auto copier = GetCopier();
  return copier && copier.Peek()->IsDeletedNode(node) ? DependentRole::kDeleted
                                                      : DependentRole::kUndecided;
}

InUseEnum QoxDerivedObjKeyBuilder::CheckInUse(const ZmoRef<QoxNode>& node, QoxDerivedObjKeys& users,
                                              InUseMemo& memo,
                                              QoxDerObjDependencyHelper* helper) const {
  // Entered ahead of the answer, so that a cycle ends here.
  const auto [entry, is_first_visit] = memo.try_emplace(node, kNotInUse);
  // This reference is held across the recursion below, which adds entries to the memo, so
  // InUseMemo must be a map whose references survive insertion.
  InUseEnum& use = entry->second;
  if (!is_first_visit) return use;

  // The helper speaks first, and OnIsInUse is asked only when it leaves the matter undecided.
  DependentRole role = helper ? helper->DecideInUse(node, this, users) : DependentRole::kUndecided;
  if (role == DependentRole::kUndecided) role = OnIsInUse(node);
  if (role == DependentRole::kNoUse) return use;
  if (role == DependentRole::kDeleted) return use = kUserIsDeleted;

  // Only an undecided node is looked up among the source keys. One that is to be passed through
  // goes straight to its dependents.
  const auto* component =
      role == DependentRole::kUndecided ? TvxFindAbove<TvxObjCompKey>(*this) : nullptr;
  if (const auto owner = component ? component->FindSrcKeyOf(node) : nullptr) {
    // The object's own key is no user of it, so the entry keeps kNotInUse.
    if (owner.Peek() == this) return use;
    // Several paths can lead to one owner, and the caller may hand in a list that already has
    // entries, so each owner is added once.
    if (std::ranges::find(users, owner) == users.end()) users.push_back(owner);
    return use = kUsedByDerived;
  }

  const QoxNodeSet dependents = DependentsOf(node);
  InUseEnum below = kNotInUse;
  for (const auto& dependent : dependents) below |= CheckInUse(dependent, users, memo, helper);
  // A pass-through node hands on what its dependents say, even kNotInUse when it has none. Other
  // nodes are weighed by UseOfNode.
  return use = role == DependentRole::kPassThrough ? below : UseOfNode(below, !dependents.empty());
}

InUseEnum QoxDerivedObjKeyBuilder::IsInUse(QoxDerivedObjKeys& users) const {
  InUseEnum use = kNotInUse;
  if (!target_) return use;
  InUseMemo memo;
  // One memo serves all direct dependents, so a node reached from two of them is worked out once.
  for (const auto& dependent : DependentsOf(target_)) use |= CheckInUse(dependent, users, memo);
  // Deleted users are tracked only to judge the nodes above them, and the caller does not see that
  // flag.
  return use & ~kUserIsDeleted;
}

bool QoxDerivedObjKeyBuilder::IsUsedAtAll() const {
  QoxDerivedObjKeys users;
  return IsInUse(users) != kNotInUse;
}
