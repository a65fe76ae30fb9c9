/*
 * Holds the state and key of a definition node and makes entities and copies from it. A change of
 * state runs from SetState through OnStateChange, where the ancestors can alter it, to ApplyState
 * and StoreState, which keeps the parent's counts right. In OnCreate and OnClone an override
 * supplies the object and the base fills it in, failing if there is none.
 */
#include "platform/derive/nodes/base_node.h"

#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/root_node.h"

HlxBaseDerivedNode& HlxBaseDerivedNode::operator=(const HlxBaseDerivedNode& other) {
  // Must come before data_ is copied: the parent's counts are moved from the old state, which the
  // copy overwrites. The key and the place in the tree are not assigned.
  StoreState(other.GetState());
  data_ = other.data_;
  return *this;
}

HlxMultiDerivedNode* HlxBaseDerivedNode::AsMulti() const {
  // The cast relies on every type but kLeaf belonging to an HlxMultiDerivedNode. It also drops
  // const.
  if (type_ == HlxNodeType::kLeaf) return nullptr;
  return static_cast<HlxMultiDerivedNode*>(const_cast<HlxBaseDerivedNode*>(this));
}

HlxBaseDerivedNode* HlxBaseDerivedNode::ParentNode() const { return parent_; }

HlxRootDerivedNode* HlxBaseDerivedNode::GetRootNode() const {
  const HlxBaseDerivedNode* top = this;
  while (top->parent_) top = top->parent_;
  // Null for a node in a tree that does not hang below a root.
  return top->type_ == HlxNodeType::kRoot ? static_cast<HlxRootDerivedNode*>(top->AsMulti())
                                          : nullptr;
}

void HlxBaseDerivedNode::SetSrcInfo(std::unique_ptr<HlxDerivedSrcKey> key) {
  key_ = std::move(key);
  if (!key_) return;
  key_->node_ = this;
  if (is_child_) key_->MatchIdChanged();
}

DerivedState HlxBaseDerivedNode::SetState(DerivedState state, HlxStateFlags flags) {
  const DerivedState previous = GetState();
  const bool is_reopening = flags & kHlxReopening;
  // Without kHlxRunHooks the qualified call skips both the question and any override. Reopening
  // runs the hooks but does not ask, so a stored state can't be refused.
  if (!(flags & kHlxRunHooks))
    HlxBaseDerivedNode::OnStateChange(state, flags);
  else if (is_reopening || OnCanChangeState(state))
    OnStateChange(state, flags);

  // Compares with the state actually reached, which may differ from the one asked for. Restoring a
  // stored state does not count as a change.
  if (GetState() != previous && !is_reopening) data_.changed = true;
  // kHlxPassDown is taken out, so the update of the parent is not told to pass its state down
  // again.
  if ((flags & kHlxFoldUp) && is_child_) parent_->UpdtNodeState(flags & ~kHlxPassDown);
  return GetState();
}

DerivedState HlxBaseDerivedNode::OnStateChange(DerivedState state, HlxStateFlags flags) {
  if (flags & kHlxAskAncestors) {
    // From the nearest ancestor up, each is given the answer of the one before, so the topmost has
    // the last word.
    for (HlxMultiDerivedNode* ancestor = parent_; ancestor; ancestor = ancestor->GetParent())
      state = ancestor->OnNotifStateChange(this, state, GetState());
  }
  ApplyState(state, flags);
  return GetState();
}

void HlxBaseDerivedNode::ApplyState(DerivedState state, HlxStateFlags) { StoreState(state); }

void HlxBaseDerivedNode::StoreState(DerivedState state) {
  if (is_child_) {
    // Going from kDerived to kExcluded adds one excluded child and takes off one derived; an
    // unchanged state evens out. A state out of range throws here, before any count has moved.
    ++parent_->state_counts_.at(static_cast<size_t>(state));
    --parent_->state_counts_.at(static_cast<size_t>(data_.state));
  }
  data_.state = state;
}

DerivedState HlxBaseDerivedNode::Click() {
  return IsLocked() ? GetState() : SetState(GetNextState());
}

DerivedState HlxBaseDerivedNode::GetNextState() const {
  // Any state other than kDerived leads to kDerived.
  return GetState() == DerivedState::kDerived ? DerivedState::kExcluded : DerivedState::kDerived;
}

bool HlxBaseDerivedNode::OnPostInitialize() { return !key_ || key_->OnPostInitialize(); }

bool HlxBaseDerivedNode::PreSynchronize() { return !key_ || key_->OnPreSynchronize(); }

bool HlxBaseDerivedNode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const QoxBaseDerivedEnt* stored = ent.Peek();
  if (!stored) return false;
  if (CanSyncName()) SetName(stored->GetName());
  if (stored->GetState() != GetState()) SetState(stored->GetState(), kHlxRunHooks | kHlxReopening);
  return true;
}

bool HlxBaseDerivedNode::Synchronize(const HlxBaseDerivedNode* other) {
  if (!other) return false;
  if (CanSyncName()) SetName(other->GetName());
  // Unlike a state read from an entity, this one can be refused and marks the node as changed.
  SetState(other->GetState(), kHlxRunHooks);
  return true;
}

bool HlxBaseDerivedNode::IsEqualTo(const HlxBaseDerivedNode* other) const {
  // A node without a key equals nothing, not even itself.
  return other && key_ && key_->IsEqualTo(other->GetSrcInfo());
}

bool HlxBaseDerivedNode::CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  return !IsExcluded() && key_ && key_->CanCreateChild(parent);
}

ZmoRef<QoxBaseDerivedEnt> HlxBaseDerivedNode::Create(const ZmoRef<QoxMultiDerivedEnt>& parent,
                                                     HlxCreate what) const {
  ZmoRef<QoxBaseDerivedEnt> ent;
  if (OnCreate(ent, parent, what)) return ent;
  // An override may fail after it has made the entity, which is then destroyed here.
  if (ent) ent->Destroy();
  return {};
}

bool HlxBaseDerivedNode::CreateKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent,
                                          const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  // The parent is set first, so that the entity already has its place when the key makes the key
  // builder.
  ent->SetParent(parent);
  if (key_) ent->SetSrcInfo(key_->Create(ent));
  return !ent->GetSrcInfo().IsNull();
}

bool HlxBaseDerivedNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>&,
                                  HlxCreate) const {
  if (!ent) return false;
  ent->TakeChoiceOf(*this);
  return true;
}

std::unique_ptr<HlxBaseDerivedNode> HlxBaseDerivedNode::Clone() const {
  std::unique_ptr<HlxBaseDerivedNode> clone;
  return OnClone(clone) ? std::move(clone) : nullptr;
}

bool HlxBaseDerivedNode::OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const {
  // The assignment below carries over no key, so an override has to supply that as well as the
  // object.
  if (!clone) return false;
  *clone = *this;
  return true;
}

std::wstring HlxBaseDerivedNode::Dump_Name() const {
  // An unnamed node is shown under the name of its key, if it has one.
  return GetName().empty() && key_ ? key_->Dump_Name() : GetName();
}

void HlxBaseDerivedNode::Dump_Children(ZmoDumpChildren& children) const {
  if (children.GetKind() == ZmoDumpChildren::kRelated) children.Add(key_.get());
}

void HlxBaseDerivedNode::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  attributes.AddAttr("State", GetState());
  attributes.AddAttrBool("Locked", IsLocked());
  attributes.AddAttrBool("Changeable", IsChangeable());
}
