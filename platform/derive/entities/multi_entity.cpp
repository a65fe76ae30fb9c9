/*
 * Keeps an entity's children sorted and in step with a tree of nodes, and passes the calls made on
 * the entity down to them. Synchronize first drops the children that are no longer wanted and then
 * adds those that are missing; PostSynchronize and Compute pair the remaining children with their
 * nodes again. AddNode and RemoveNode change the sorted list, the match index and the child's
 * parent together, and these three must agree. Walks during which children may come or go run over
 * a copy of the list.
 */
#include "platform/derive/entities/multi_entity.h"

#include <algorithm>

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxMultiDerivedEnt, "{558825FC-861C-4DC3-A753-A7920396DFE6}");

namespace {

using Ent = ZmoRef<QoxBaseDerivedEnt>;

// Needs an entity with a key builder. AddNode refuses one without, and PostRestore fails on it.
const QoxDerivedKeyBuilder& KeyOf(const Ent& ent) { return *ent.Peek()->GetSrcInfo().Peek(); }

bool ComesBefore(const Ent& a, const Ent& b) { return KeyOf(a).CompareKey(b.Peek()->GetSrcInfo()); }

std::pair<HlxMatchId, Ent> IndexEntry(const Ent& ent) { return {KeyOf(ent).GetMatchId(), ent}; }

bool HasChildren(const Ent& ent) {
  const auto multi = ZmoCast<QoxMultiDerivedEnt>(ent);
  return multi && !multi.Peek()->GetChildren().empty();
}

// Null when the parent has no node, when that node is a leaf, or when no child node matches.
// Callers take null to mean that the entity has lost its node.
const HlxBaseDerivedNode* NodeOf(const Ent& child, const HlxBaseDerivedNode* parent_node) {
  const HlxMultiDerivedNode* multi = parent_node ? parent_node->AsMulti() : nullptr;
  return multi ? multi->Find(child, HlxMultiDerivedNode::kChildren) : nullptr;
}

// An object that is not wanted but is in use. When its source is gone it becomes a patient or, if
// its kind does not fall sick, an ordinary object of the target.
void KeepInUse(const Ent& ent) {
  const ZmoRef<QoxDerivedKeyBuilder> key = ent->GetSrcInfo();
  const auto target = key->GetTrgNode();
  if (!target || !key->OnSetSick().IsOk()) return;
  const auto collector = key->GetDerCollector();
  // A plain success of OnSetSick does not prove that there is a patient, since the default does
  // nothing and succeeds. The patient list decides.
  if (collector && collector->IsInPatientList(target)) return;
  if (!key->HasLostSource() || !ent->CanMakeIndependent()) return;
  // The target is asked for again, because MakeIndependent may have released it. An entity with
  // neither target nor children has no more use.
  if (ent->MakeIndependent(false) && !key->GetTrgNode() && !HasChildren(ent)) ent->Destroy();
}

// What becomes of the source does not reach an object whose link is suppressed.
bool IgnoresItsSource(const Ent& ent) {
  const QoxDerivedCopier* copier = ent.Peek()->GetCopier().Peek();
  if (!copier || !copier->IsUpdatingFromSource()) return false;
  if (copier->IsDerivedObjectSuppressed(KeyOf(ent).GetTrgNode())) return true;
  const auto multi = ZmoCast<QoxMultiDerivedEnt>(ent);
  // One suppressed object at any depth protects the entities above it too, since dropping them
  // could take it along.
  return multi && std::ranges::any_of(multi.Peek()->GetChildren(), IgnoresItsSource);
}

// The children have had their turn, so those that are left have a reason to stay.
void Drop(const Ent& ent, const HlxRootDerivedNode* root) {
  // Returns before the state is touched, so a protected entity is not marked as excluded.
  if (IgnoresItsSource(ent)) return;
  ent->SetState(DerivedState::kExcluded);
  const DestroyVerdict verdict = KeyOf(ent).CanDestroy(root);
  // kDestroyWithChildren (5) goes at once and kDestroy (4) only when no child is left. For kKeep,
  // 3 & 4 is 0, so it stays.
  const bool can_go = verdict == DestroyVerdict::kDestroyWithChildren ||
                      (AllowsDestroy(verdict) && !HasChildren(ent));
  if (!can_go || !ent->Destroy(false)) KeepInUse(ent);
}

}  // namespace

// The index is not listed, as it is rebuilt from the children when a lookup needs it.
void QoxMultiDerivedEnt::Fields(ZmoFields& f) { f(children_, Owned{}); }

void QoxMultiDerivedEnt::FixPtrs(ZmoMetaContext&) { AdoptChildren(); }

WyxResult QoxMultiDerivedEnt::PostRestore(ZmoMetaContext&) {
  // The other methods use children, their parents and their key builders without asking, so one
  // bad entry fails the whole restore. That includes entries which AdoptChildren has cleared.
  const bool is_tree = std::ranges::all_of(children_, [this](const Ent& child) {
    return child && child.Peek()->parent_.Peek() == this && child.Peek()->key_builder_;
  });
  return is_tree ? WyxResult() : Wyx::Failure(L"The objects of a derive do not form a tree.");
}

WyxResult QoxMultiDerivedEnt::PostClone(const QoxMultiDerivedEnt&, ZmoCloneCommander&) {
  // Where a restore fails on a null child, a clone goes on without it.
  std::erase_if(children_, [](const Ent& child) { return !child; });
  AdoptChildren();
  return {};
}

// A damaged file may list an entity twice, or below itself. Such an entry is cleared.
void QoxMultiDerivedEnt::AdoptChildren() {
  // The topmost entity has no parent either, so a missing parent alone would not reveal a loop
  // back to it.
  const QoxBaseDerivedEnt* top = this;
  while (top->parent_) top = top->parent_.Peek();
  for (Ent& child : children_) {
    // The first listing of a child sets its parent. A second one, here or under another entity,
    // finds that parent and is cleared.
    if (child && !child.Peek()->parent_ && child.Peek() != top)
      child->parent_ = this;
    else
      child = nullptr;
  }
}

void QoxMultiDerivedEnt::BeforeDestroy() {
  index_.Reset();
  // The list is emptied before the first child is destroyed, so a call back into this entity meets
  // no child that is half gone.
  for (const Ent& child : std::exchange(children_, {})) Zmo::Destroy(child);
  QoxBaseDerivedEnt::BeforeDestroy();
}

void QoxMultiDerivedEnt::GetAllLeafs(QoxDerivedEnts& leaves) const {
  for (const Ent& child : children_) {
    const auto multi = ZmoCast<QoxMultiDerivedEnt>(child);
    // A child that cannot have children counts even without a target. One that can is listed only
    // for its own target, ahead of its descendants.
    if (!multi || KeyOf(child).GetTrgNode()) leaves.push_back(child);
    if (multi) multi.Peek()->GetAllLeafs(leaves);
  }
}

bool QoxMultiDerivedEnt::AddNode(const Ent& ent) {
  if (!ent || !ent->key_builder_) return false;
  auto place = children_.end();
  // A child that sorts after the last one is appended without a search. With keys 10, 20, 30, a 40
  // goes to the end and a 25 is placed before the 30. For a second 20 the search also stops at the
  // 30, but the 20 before it does not come before the new one, so it is refused.
  if (!children_.empty() &&
      (ComesBefore(ent, children_.back()) || !ComesBefore(children_.back(), ent))) {
    place = std::upper_bound(children_.begin(), children_.end(), ent, ComesBefore);
    if (place != children_.begin() && !ComesBefore(place[-1], ent)) return false;
  }
  children_.insert(place, ent);
  index_.Add(KeyOf(ent).GetMatchId(), ent);
  ent->parent_ = this;
  // Called last, so that the hook finds the child in the list with its parent set.
  if (key_builder_) key_builder_->OnAddChild(ent->key_builder_);
  return true;
}

Ent QoxMultiDerivedEnt::AddNode(const HlxBaseDerivedNode* node, HlxCreate what) {
  const Ent ent = node ? node->Create(this, what) : nullptr;
  // No list has taken a refused entity, so it is destroyed here.
  if (ent && !AddNode(ent)) ent->Destroy();
  return ent;
}

// From the back, where children are removed from when many go.
bool QoxMultiDerivedEnt::RemoveNode(const Ent& ent) {
  const auto place = std::find(children_.rbegin(), children_.rend(), ent);
  if (!ent || place == children_.rend()) return false;
  // `ent` may refer to an element of children_ itself, which the erase overwrites or ends. The
  // steps after it need their own reference.
  const Ent removed = ent;
  // The base of a reverse iterator lies one element further on, hence the step. For the last of
  // three children, base() is the end and std::next(place).base() is the third.
  children_.erase(std::next(place).base());
  // Without its key builder the child's match id can't be told, so the whole index is dropped.
  if (removed->key_builder_)
    index_.Remove(KeyOf(removed).GetMatchId(), removed);
  else
    index_.Reset();
  removed->parent_ = nullptr;
  return true;
}

Ent QoxMultiDerivedEnt::FindChild(const HlxDerivedSrcKey& key) const {
  // The match id only narrows the choice; IsEqualTo decides.
  return index_.Find(key.GetMatchId(), children_, IndexEntry,
                     [&](const Ent& child) { return KeyOf(child).IsEqualTo(&key); });
}

Ent QoxMultiDerivedEnt::Find(const HlxBaseDerivedNode* node) const {
  return node && node->GetSrcInfo() ? FindChild(*node->GetSrcInfo()) : nullptr;
}

ZmoRef<QoxDerivedKeyBuilder> QoxMultiDerivedEnt::Find(const HlxDerivedSrcKey* key) const {
  if (!key) return {};
  // A direct child wins over a deeper one. After that the search goes depth first, in the order of
  // the children.
  if (const Ent child = FindChild(*key)) return child.Peek()->GetSrcInfo();
  for (const Ent& child : children_)
    if (const auto multi = ZmoCast<QoxMultiDerivedEnt>(child))
      if (auto found = multi.Peek()->Find(key)) return found;
  return {};
}

ZmoRef<QoxDerivedKeyBuilder> QoxMultiDerivedEnt::FindChildKey(HlxMatchId id) const {
  // The id must still be compared: the index tries every child when there are eight or fewer, and
  // otherwise also those filed under kHlxMatchAny.
  const Ent child = index_.Find(id, children_, IndexEntry,
                                [id](const Ent& ent) { return KeyOf(ent).GetMatchId() == id; });
  return child ? child.Peek()->GetSrcInfo() : nullptr;
}

bool QoxMultiDerivedEnt::Synchronize(const HlxBaseDerivedNode& node, QoxNodeSet& nodes) {
  const HlxMultiDerivedNode* multi = node.AsMulti();
  // Removal comes before adding, because a child still in the list would be found for its key and
  // keep a new one from being made. Under a leaf node nothing is added.
  return QoxBaseDerivedEnt::Synchronize(node, nodes) &&
         SynchronizeChildren(multi, node.GetRootNode(), nodes) &&
         (!multi || AddMissingChildren(*multi));
}

bool QoxMultiDerivedEnt::SynchronizeChildren(const HlxMultiDerivedNode* node,
                                             const HlxRootDerivedNode* root, QoxNodeSet& nodes) {
  // A reversed copy, since Drop can take children out of the list and RemoveNode searches from the
  // back.
  for (const Ent& child : QoxDerivedEnts(children_.rbegin(), children_.rend())) {
    if (!child) continue;
    const HlxBaseDerivedNode* child_node = NodeOf(child, node);
    if (!child->SyncCheckDestroy(child_node)) {
      // A child that has no node but need not go is left as it is.
      if (child_node && !child->Synchronize(*child_node, nodes)) return false;
      continue;
    }
    // The children of an unwanted child get their own verdicts first, as one that stays also holds
    // its parent under kDestroy. Nothing new is added below it.
    const auto multi = ZmoCast<QoxMultiDerivedEnt>(child);
    if (multi &&
        !multi->SynchronizeChildren(child_node ? child_node->AsMulti() : nullptr, root, nodes))
      return false;
    Drop(child, root);
  }
  return true;
}

bool QoxMultiDerivedEnt::AddMissingChildren(const HlxMultiDerivedNode& node) {
  for (const auto& child : node.GetChildren()) {
    // An entity that was kept because it is in use is found here as well, so its node gets no
    // second one.
    if (child->CanCreateChild(this) && !Find(child.get()) &&
        !AddNode(child.get(), HlxCreate::kWithChildren))
      return false;
  }
  return true;
}

bool QoxMultiDerivedEnt::PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  if (!QoxBaseDerivedEnt::PostSynchronize(node, nodes)) return false;
  // The hooks may add and destroy entities. Children added during the walk are not visited by it.
  for (const Ent& child : QoxDerivedEnts(children_))
    if (child && !child->PostSynchronize(NodeOf(child, node), nodes)) return false;
  return true;
}

WyxResult QoxMultiDerivedEnt::Compute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // The qualified name bypasses virtual dispatch, so an override of the other overload is not
  // entered from here.
  return QoxMultiDerivedEnt::Compute(nullptr, context, nodes);
}

WyxResult QoxMultiDerivedEnt::Compute(const HlxBaseDerivedNode* node, QoxComputeContext* context,
                                      QoxNodeSet& nodes) {
  if (!key_builder_) return {};
  // When the entity itself fails, neither its children nor OnFinalCompute run.
  if (const WyxResult own = QoxBaseDerivedEnt::Compute(context, nodes); !own.Succeeded())
    return own;
  QoxDerivedEnts order;
  if (!key_builder_->OnGetComputeOrder(children_, order)) return Reported(Wyx::kInputMissing);

  const auto collector = key_builder_->GetDerCollector();
  WyxResult first_failure;
  for (const Ent& child : order) {
    if (!child || (collector && collector.Peek()->IsDelayed(child))) continue;
    const HlxBaseDerivedNode* child_node = NodeOf(child, node);
    const WyxResult result =
        child_node ? child->Compute(child_node, context, nodes) : child->Compute(context, nodes);
    // Overwritten as long as results succeed, then fixed. For success, failure A, success, failure
    // B, the caller gets A.
    if (first_failure.Succeeded()) first_failure = result;
  }
  // Runs even after a child has failed, but its own failure is returned only if no child failed
  // before it.
  const WyxResult last = Reported(key_builder_->OnFinalCompute(context, nodes));
  return first_failure.Succeeded() ? last : first_failure;
}

void QoxMultiDerivedEnt::GetDependents(QoxDependencies& dependents) const {
  QoxBaseDerivedEnt::GetDependents(dependents);
  for (const Ent& child : children_) child.Peek()->GetDependents(dependents);
}

DestroyVerdict QoxMultiDerivedEnt::CanDestroy(const HlxRootDerivedNode* root) const {
  const DestroyVerdict own = QoxBaseDerivedEnt::CanDestroy(root);
  // kKeep and kDestroyWithChildren are final. Only plain kDestroy depends on the children, and a
  // single one that must stay turns it into kKeep.
  if (own != DestroyVerdict::kDestroy) return own;
  const bool all_can_go = std::ranges::all_of(children_, [root](const Ent& child) {
    return AllowsDestroy(child.Peek()->CanDestroy(root));
  });
  return all_can_go ? own : DestroyVerdict::kKeep;
}

bool QoxMultiDerivedEnt::Destroy(bool force) {
  // The first refusal ends the walk and leaves this entity in place, but children already
  // destroyed are not brought back.
  for (const Ent& child : QoxDerivedEnts(children_.rbegin(), children_.rend()))
    if (child && !child->Destroy(force)) return false;
  return QoxBaseDerivedEnt::Destroy(force);
}

void QoxMultiDerivedEnt::OnDeleteTargetNodes() {
  // Walks children_ itself, so the hooks called here must not add or remove children.
  for (const Ent& child : children_) child->OnDeleteTargetNodes();
  QoxBaseDerivedEnt::OnDeleteTargetNodes();
}

bool QoxMultiDerivedEnt::CanMakeIndependent() const {
  return QoxBaseDerivedEnt::CanMakeIndependent() &&
         std::ranges::all_of(children_,
                             [](const Ent& child) { return child.Peek()->CanMakeIndependent(); });
}

bool QoxMultiDerivedEnt::MakeIndependent(bool force) {
  bool all = true;
  for (const Ent& child : QoxDerivedEnts(children_))
    if (child) all &= child->MakeIndependent(force);
  return QoxBaseDerivedEnt::MakeIndependent(force) && all;
}

WyxResult QoxMultiDerivedEnt::SetSick() {
  // Stricter than Compute: any child result other than plain success ends the walk, and this
  // entity is then not set sick.
  for (const Ent& child : children_)
    if (const WyxResult result = child->SetSick(); !result.IsOk()) return result;
  return QoxBaseDerivedEnt::SetSick();
}

void QoxMultiDerivedEnt::DischargePatient() {
  for (const Ent& child : children_) child->DischargePatient();
  QoxBaseDerivedEnt::DischargePatient();
}

void QoxMultiDerivedEnt::Dump_Children(ZmoDumpChildren& children) const {
  QoxBaseDerivedEnt::Dump_Children(children);
  if (children.GetKind() != ZmoDumpChildren::kOwned) return;
  for (const Ent& child : children_) children.Add(child);
}
