/*
 * Keeps the children of a definition node sorted, with a count of them per state and an index by
 * match id; adding and removing change all three together. A state goes down to the children
 * through ApplyState and comes back up through UpdtNodeState, which works it out from the counts.
 * Reopening a stored derive pairs its entities with the children, asks for nodes where there are
 * none, and then works the state out again. Adding or removing a child leaves the node's own state
 * alone, so UpdtNodeState has to follow.
 */
#include "platform/derive/nodes/multi_node.h"

#include <algorithm>
#include <unordered_set>

#include "platform/derive/entities/multi_entity.h"

namespace {

using Child = HlxMultiDerivedNode::Child;

// The key is not checked, since AddNode takes no child without one.
HlxKeyGroup GroupOf(const Child& node) { return node->GetSrcInfo()->GetGroup(); }

// The group decides before the key, so each group is one unbroken run. The binary search in
// GetChildren(group) depends on that.
bool ComesBefore(const Child& a, const Child& b) {
  if (GroupOf(a) != GroupOf(b)) return GroupOf(a) < GroupOf(b);
  return a->GetSrcInfo()->CompareKey(b->GetSrcInfo());
}

std::pair<HlxMatchId, HlxBaseDerivedNode*> IndexEntry(const Child& node) {
  return {node->GetSrcInfo()->GetMatchId(), node.get()};
}

// A node counts as below itself, so Find also accepts the direct children of the node it is called
// on.
bool IsBelow(const HlxBaseDerivedNode* node, const HlxBaseDerivedNode* ancestor) {
  while (node && node != ancestor) node = node->GetParent();
  return node != nullptr;
}

}  // namespace

// Children, counts and index stay as they are.
HlxMultiDerivedNode& HlxMultiDerivedNode::operator=(const HlxMultiDerivedNode& other) {
  HlxBaseDerivedNode::operator=(other);
  return *this;
}

std::span<const Child> HlxMultiDerivedNode::GetChildren(HlxKeyGroup group) const {
  const auto range = std::ranges::equal_range(children_, group, {}, GroupOf);
  return {range.begin(), range.end()};
}

size_t HlxMultiDerivedNode::GetChildStateCount(DerivedState state) const {
  return state_counts_.at(static_cast<size_t>(state));
}

size_t HlxMultiDerivedNode::AddNode(Child node) {
  if (!node || !node->GetSrcInfo()) return children_.size();
  node->parent_ = this;  // keys compare by their place in the tree

  // Sources list their objects in order more often than not.
  auto place = children_.end();
  // If the last child comes before the new node, the end is the right place and the search is
  // skipped.
  if (!children_.empty() && !ComesBefore(children_.back(), node)) {
    place = std::upper_bound(children_.begin(), children_.end(), node, ComesBefore);
    // upper_bound stops behind the children that rank level with the node, so the one just before
    // is tested for the same key. A level child with a different key stays, and the node goes in
    // after it.
    if (place != children_.begin() && !ComesBefore(place[-1], node) &&
        place[-1]->GetSrcInfo()->IsEqualTo(node->GetSrcInfo()))
      return children_.size();
  }
  node->is_child_ = true;
  ++state_counts_.at(static_cast<size_t>(node->GetState()));
  index_.Add(node->GetSrcInfo()->GetMatchId(), node.get());
  // The insertion comes last, as the move empties `node`, which the count and the index still
  // read.
  children_.insert(place, std::move(node));
  return children_.size();
}

Child HlxMultiDerivedNode::RemoveNode(const HlxBaseDerivedNode* node) {
  const auto place = std::ranges::find(children_, node, &Child::get);
  if (place == children_.end()) return nullptr;
  // The pointer is moved out first, or erase would destroy the node.
  Child removed = std::move(*place);
  children_.erase(place);
  index_.Remove(removed->GetSrcInfo()->GetMatchId(), removed.get());
  --state_counts_.at(static_cast<size_t>(removed->GetState()));
  removed->parent_ = nullptr;
  removed->is_child_ = false;
  return removed;
}

std::vector<Child> HlxMultiDerivedNode::TakeChildren() {
  for (const Child& child : children_) {
    child->parent_ = nullptr;
    child->is_child_ = false;
  }
  index_.Reset();
  state_counts_ = {};
  return std::exchange(children_, {});
}

HlxBaseDerivedNode* HlxMultiDerivedNode::FindChild(HlxMatchId id) const {
  return index_.Find(id, children_, IndexEntry, [id](const HlxBaseDerivedNode* child) {
    return child->GetSrcInfo()->GetMatchId() == id;
  });
}

// Asks the key builder to compare the whole key, where FindChild is content with an equal match
// id.
HlxBaseDerivedNode* HlxMultiDerivedNode::FindChildOf(
    const QoxDerivedKeyBuilder& key_builder) const {
  return index_.Find(
      key_builder.GetMatchId(), children_, IndexEntry,
      [&](const HlxBaseDerivedNode* child) { return key_builder.IsEqualTo(child->GetSrcInfo()); });
}

// A subtree search starts from the entity's parent: it takes each node that stands for that
// parent, and looks among its children. Those nodes come from the whole tree, so the ones outside
// this node are passed over. An entity without a parent is not found this way.
HlxBaseDerivedNode* HlxMultiDerivedNode::Find(const ZmoRef<QoxBaseDerivedEnt>& ent,
                                              Depth depth) const {
  const QoxDerivedKeyBuilder* key_builder = ent ? ent.Peek()->GetSrcInfo().Peek() : nullptr;
  if (!key_builder) return nullptr;
  if (depth == kChildren) return FindChildOf(*key_builder);

  const QoxMultiDerivedEnt* parent_ent = ent.Peek()->GetParent().Peek();
  if (!parent_ent) return nullptr;
  for (const HlxMultiDerivedNode* parent : NodesOf(*parent_ent))
    if (auto* node = parent->Find(ent, kChildren); node && IsBelow(parent, this)) return node;
  return nullptr;
}

// Follows the entity's ancestors down from the top of the tree. The root may have several branches
// that share their entities.
std::vector<const HlxMultiDerivedNode*> HlxMultiDerivedNode::NodesOf(
    const QoxBaseDerivedEnt& ent) const {
  // The recursion ends here: an entity without a parent stands for the top node.
  if (!ent.GetParent()) {
    const HlxMultiDerivedNode* top = this;
    while (top->GetParent()) top = top->GetParent();
    return {top};
  }
  std::vector<const HlxMultiDerivedNode*> nodes;
  const auto add = [&](const HlxBaseDerivedNode* node) {
    if (node && node->AsMulti()) nodes.push_back(node->AsMulti());
  };
  // For an entity chain root, A, B, the call for B asks for the nodes of A, which asks for those
  // of the root. The top node gives every branch equal to A, and each of these is then searched
  // for B. Leaves are dropped, as nothing can be below them.
  for (const HlxMultiDerivedNode* parent : NodesOf(*ent.GetParent().Peek())) {
    if (parent->GetParent()) {
      add(parent->Find(&ent, kChildren));
      continue;
    }
    for (const Child& branch : parent->children_)
      if (ent.IsEqualTo(branch.get())) add(branch.get());
  }
  return nodes;
}

void HlxMultiDerivedNode::GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const {
  for (const Child& child : children_) {
    if (const HlxMultiDerivedNode* multi = child->AsMulti())
      multi->GetAllLeafs(leaves);
    else
      leaves.push_back(child.get());
  }
}

void HlxMultiDerivedNode::ApplyState(DerivedState state, HlxStateFlags flags) {
  StoreState(state);
  if (!(flags & kHlxPassDown) || state == DerivedState::kMixed) return;
  // With this bit gone, the closing UpdtNodeState stops at this node instead of climbing to the
  // ancestors.
  flags &= ~kHlxFoldUp;
  for (const Child& child : children_) child->SetState(state, flags);
  // Children may not have followed, as an unchangeable one keeps its state. If two of three
  // children become excluded and the third stays derived, this node ends up mixed, not excluded.
  UpdtNodeState(flags);
}

// True for a node without children, and for one that holds nothing but empty folders at any depth.
// A single object or component makes the two sizes differ.
bool HlxMultiDerivedNode::IsEmptyFolder() const {
  const auto folders = GetChildren(HlxKeyGroup::kFolder);
  return folders.size() == children_.size() && std::ranges::all_of(folders, [](const Child& child) {
           return child->AsMulti() && child->AsMulti()->IsEmptyFolder();
         });
}

DerivedState HlxMultiDerivedNode::StateOfChildren() const {
  // Works on a copy, so leaving out the empty folders does not disturb the real counts. With two
  // derived children and one excluded empty folder, the folder's count drops from 1 to 0, one
  // state is left, and the answer is derived.
  auto counts = state_counts_;
  for (const Child& folder : GetChildren(HlxKeyGroup::kFolder))
    if (folder->AsMulti() && folder->AsMulti()->IsEmptyFolder())
      --counts.at(static_cast<size_t>(folder->GetState()));

  const auto is_taken = [](size_t count) { return count != 0; };
  switch (std::ranges::count_if(counts, is_taken)) {
    case 0: {
      // is_child_ is asked first because a node that has not been added may have no key.
      const bool is_folder = is_child_ && GetSrcInfo()->GetGroup() == HlxKeyGroup::kFolder;
      return is_folder || GetState() == DerivedState::kMixed ? DerivedState::kExcluded : GetState();
    }
    case 1:
      // The counts are indexed by state, so the position of the only one in use is the state
      // itself.
      return static_cast<DerivedState>(std::ranges::find_if(counts, is_taken) - counts.begin());
    default:
      return DerivedState::kMixed;
  }
}

DerivedState HlxMultiDerivedNode::UpdtNodeState(HlxStateFlags flags) {
  // Stored before the climb, because the parent works from the states of its children.
  StoreState(OnMultiNodeStateChange(StateOfChildren(), flags));
  if ((flags & kHlxFoldUp) && is_child_) GetParent()->UpdtNodeState(flags);
  return GetState();
}

DerivedState HlxMultiDerivedNode::OnMultiNodeStateChange(DerivedState state, HlxStateFlags) {
  return state;
}

DerivedState HlxMultiDerivedNode::OnNotifStateChange(const HlxBaseDerivedNode*,
                                                     DerivedState requested, DerivedState) {
  return requested;
}

// Children run before the node itself, the reverse of PreSynchronize. The first failure stops the
// rest.
bool HlxMultiDerivedNode::OnPostInitialize() {
  return std::ranges::all_of(children_, &HlxBaseDerivedNode::OnPostInitialize) &&
         HlxBaseDerivedNode::OnPostInitialize();
}

bool HlxMultiDerivedNode::PreSynchronize() {
  return HlxBaseDerivedNode::PreSynchronize() &&
         std::ranges::all_of(children_, &HlxBaseDerivedNode::PreSynchronize);
}

DerivedState HlxMultiDerivedNode::OnReadStoredState(DerivedState stored) const {
  return IsOccurrenceState(stored) ? DerivedState::kMixed : stored;
}

bool HlxMultiDerivedNode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto stored = ZmoCast<QoxMultiDerivedEnt>(ent);
  if (!stored) return HlxBaseDerivedNode::Synchronize(ent);
  if (CanSyncName()) SetName(stored.Peek()->GetName());
  // Without kHlxPassDown the children keep their states for now. `state` is what the node really
  // ended in, which need not be the stored one.
  const DerivedState state =
      SetState(OnReadStoredState(stored.Peek()->GetState()), kHlxRunHooks | kHlxReopening);

  std::unordered_set<const HlxBaseDerivedNode*> with_entity;
  for (const auto& child_ent : QoxDerivedEnts(stored.Peek()->GetChildren())) {
    HlxBaseDerivedNode* node = Find(child_ent, kChildren);
    if (!node) {
      if (!OnCreateChildren(child_ent)) return false;
      node = Find(child_ent, kChildren);
    }
    // OnCreateChildren may succeed without making a node; such an entity is skipped and is no
    // failure.
    if (!node) continue;
    if (!node->Synchronize(child_ent)) return false;
    // The object has moved to another folder of the source.
    if (node->GetParent() != this) node->GetParent()->UpdtNodeState(kHlxReopening);
    with_entity.insert(node);
  }

  // If a derived folder is stored with A and B, and the source now also has C, C starts out
  // excluded and takes derived here. Otherwise the folder would come out mixed. Children with an
  // entity are left out, as they have their own choice.
  if (state != DerivedState::kMixed) {
    for (const Child& child : children_)
      if (!with_entity.contains(child.get()))
        child->SetState(state, kHlxPassDown | kHlxRunHooks | kHlxReopening);
  }
  UpdtNodeState(kHlxReopening);
  return true;
}

bool HlxMultiDerivedNode::Synchronize(const HlxBaseDerivedNode* other) {
  if (!HlxBaseDerivedNode::Synchronize(other)) return false;
  const HlxMultiDerivedNode* multi = other->AsMulti();
  if (!multi) return true;
  for (const Child& child : children_) {
    // The class must match as well as the key. A child without a twin keeps its state.
    const HlxBaseDerivedNode* twin = multi->index_.Find(
        IndexEntry(child).first, multi->children_, IndexEntry, [&](const HlxBaseDerivedNode* node) {
          const HlxBaseDerivedNode& own = *child;
          return typeid(*node) == typeid(own) && own.IsEqualTo(node);
        });
    if (twin && !child->Synchronize(twin)) return false;
  }
  UpdtNodeState();
  return true;
}

bool HlxMultiDerivedNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  // A null or refused node is not reported; Synchronize notices when its second search finds
  // nothing.
  AddNode(ent.Peek()->Create(this));
  return true;
}

bool HlxMultiDerivedNode::CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  if (!HlxBaseDerivedNode::CanCreateChild(parent)) return false;
  // The children are asked about the folder's own parent entity, since the folder has no entity
  // yet.
  return GetSrcInfo()->GetGroup() != HlxKeyGroup::kFolder ||
         std::ranges::any_of(children_,
                             [&](const Child& child) { return child->CanCreateChild(parent); });
}

bool HlxMultiDerivedNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent,
                                   const ZmoRef<QoxMultiDerivedEnt>& parent, HlxCreate what) const {
  if (!ent) ent = Zmo::New<QoxMultiDerivedEnt>(parent);
  const auto multi = ZmoCast<QoxMultiDerivedEnt>(ent);
  if (!multi || !CreateKeyBuilder(ent, parent)) return false;
  if (what == HlxCreate::kWithChildren) {
    // Children that should have no entity are passed over, but one that cannot be added fails the
    // whole creation.
    for (const Child& child : children_)
      if (child->CanCreateChild(multi) && !multi->AddNode(child.get(), what)) return false;
  }
  return HlxBaseDerivedNode::OnCreate(ent, parent, what);
}

void HlxMultiDerivedNode::Dump_Children(ZmoDumpChildren& children) const {
  HlxBaseDerivedNode::Dump_Children(children);
  if (children.GetKind() != ZmoDumpChildren::kOwned) return;
  for (const Child& child : children_) children.Add(child.get());
}
