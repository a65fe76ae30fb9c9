/*
 * Builds and maintains the tree of nodes in which the user chooses what becomes of each occurrence
 * of a derived assembly. Initialize sets up a node with its name, position, bodies leaf and
 * sub-occurrences from the source; Synchronize then lays the stored state of the matching entity
 * over it. The state hooks keep assemblies, parts and the shrinkwrap mark consistent when a choice
 * changes, and PreSynchronize removes the leaves that would give no body. The shrinkwrap mark is
 * held by the occurrence's source key, not by the node.
 */
#include "module/derive/occurrences/body_occ_node.h"

#include "module/derive/documents/assembly/da_root_node.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "platform/derive/nodes/leaf_node.h"
#include "platform/model/assembly/component_instance.h"

namespace {

using enum DerivedState;

// Stands for the bodies of its occurrence, whose state it follows.
class BodiesLeaf : public HlxLeafDerivedNode {
 public:
  // Locked, because its state is set from the occurrence's node and is not a choice of its own.
  BodiesLeaf() { SetLocked(true); }
  bool CanSyncName() const override { return false; }
};

}  // namespace

bool TvxBodyOccMultiNode::IsExcludedBySW() const {
  return GetOccKey() && GetOccKey()->IsExcludedBySW();
}

HlxBaseDerivedNode* TvxBodyOccMultiNode::AddBodiesLeaf() {
  // An occurrence has at most one bodies leaf. Null therefore means that there already is one, not
  // that adding failed.
  if (GetOccKey() && GetOccKey()->GetBodyOccFeatKey()) return nullptr;
  return Add(std::make_unique<BodiesLeaf>(), std::make_unique<TvxBodyOccFeatSrcKey>());
}

bool TvxBodyOccMultiNode::OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const {
  // A key that a caller has already put in is kept and only passed on to the base class.
  if (!key) key = std::make_unique<TvxBodyOccSrcKey>();
  return TvxDerCompMultiNode::OnCreateSrcKey(key);
}

bool TvxBodyOccMultiNode::Initialize(const ZmoRef<QoxComponent>& component,
                                     const QoxPassiveOccPath& path) {
  if (!TvxDerCompMultiNode::Initialize(component, path)) return false;
  AddBodiesLeaf();

  const auto own = GetOccKey()->GetInstance();
  if (own) {
    SetName(own.Peek()->GetBrowserLabel());
    const auto* above = GetParent()->GetKeyAs<TvxDerivedCompSrcKey>();
    // Positions accumulate from the top: a parent at x = 10 and an instance at x = 5 within it
    // give 15. This has to be set before the sub-occurrences are added below, as they multiply
    // onto it.
    GetOccKey()->SetPos((above ? above->GetPos() : ZuGeMatrix3d()) * own.Peek()->GetPosition());
  }
  for (const auto& instance : GetSubInstances()) {
    if (!AddTo(*this, std::make_unique<TvxBodyOccMultiNode>(), instance.Peek()->GetComponent(),
               path.Child(instance.Peek()->GetNodeId())))
      return false;
  }
  return true;
}

// An associative design view decides what is excluded, and separate solids cannot cut or intersect.
DerivedState TvxBodyOccMultiNode::GetNextState() const {
  const TvxRootDerCompNode* root = GetDerCompRoot();
  const bool follows_view = root && root->IsAssocDV();
  const bool separate_solids = root && root->IsMSB();
  const DerivedState after_excluded = separate_solids ? kBoundingBox : kCut;
  // Without a view or separate solids the cycle is join, excluded, cut, bounding box, intersect
  // and join again. Separate solids shorten it to join, excluded, bounding box. Under a view, join
  // skips excluded, and an excluded node stays so unless solids are separate or a shrinkwrap
  // excluded it.
  switch (GetState()) {
    case kMixed:
    case kIntersect:
      return kJoin;
    case kJoin:
      return follows_view ? after_excluded : kExcluded;
    case kExcluded:
      if (IsExcludedBySW()) return kJoin;
      return follows_view && !separate_solids ? kExcluded : after_excluded;
    case kCut:
      return kBoundingBox;
    case kBoundingBox:
      return separate_solids ? kJoin : kIntersect;
    default:
      return GetState();
  }
}

DerivedState TvxBodyOccMultiNode::OnStateChange(DerivedState state, HlxStateFlags flags) {
  // The base class goes first, so that IsExcluded already answers for the new state. An occurrence
  // that is included again loses its shrinkwrap mark.
  const DerivedState taken = TvxDerCompMultiNode::OnStateChange(state, flags);
  if (IsExcludedBySW() && !IsExcluded()) GetOccKey()->SetExcludedBySW(false);
  return taken;
}

// Boxing every occurrence of an assembly one by one is not the same as boxing the assembly.
DerivedState TvxBodyOccMultiNode::OnMultiNodeStateChange(DerivedState state, HlxStateFlags flags) {
  const bool comes_from_below = (flags & kHlxFoldUp) && !(flags & kHlxPassDown);
  // If all parts are boxed one by one, the assembly above becomes mixed, not boxed. Exclusion does
  // pass upwards, since leaving out every part equals leaving out the assembly.
  if (comes_from_below && state != kExcluded && GetOccKey()->IsAssembly()) state = kMixed;
  return TvxDerCompMultiNode::OnMultiNodeStateChange(state, flags);
}

DerivedState TvxBodyOccMultiNode::OnReadStoredState(DerivedState stored) const {
  // Synchronize counts on this: it treats mixed as having no single state to hand to the bodies.
  return stored == kDerived ? kMixed : stored;
}

// An occurrence that a shrinkwrap left out keeps an entity, which remembers that; so do
// the assemblies above it.
bool TvxBodyOccMultiNode::CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  if (TvxDerCompMultiNode::CanCreateChild(parent)) return true;
  for (TvxDerCompNodeIterator it(this); !it.IsDone(); ++it)
    if (const auto* key = it.GetNode()->GetKeyAs<TvxBodyOccSrcKey>(); key && key->IsExcludedBySW())
      return true;
  return false;
}

bool TvxBodyOccMultiNode::YieldsBody() const {
  // A part gives a body unless it is excluded, an assembly only when it is boxed as a whole. Under
  // a boxed assembly the parts give none, because the one box stands for them.
  if (IsExcluded() || (GetOccKey()->IsAssembly() && GetState() != kBoundingBox)) return false;
  const auto* above = FindAncestor<TvxBodyOccMultiNode>();
  return !above || above->GetState() != kBoundingBox;
}

bool TvxBodyOccMultiNode::PreSynchronize() {
  const TvxRootDerCompNode* root = GetDerCompRoot();
  const TvxBodyOccFeatSrcKey* bodies = GetOccKey()->GetBodyOccFeatKey();
  // The leaf goes before the base class prepares the synchronization. In migration mode it stays
  // whatever the state is.
  if (bodies && !(root && root->IsMigrationMode()) && !YieldsBody())
    RemoveNode(bodies->GetParent());
  return TvxDerCompMultiNode::PreSynchronize();
}

void TvxBodyOccMultiNode::MarkExcludedByShrinkwrap() {
  TvxRootDerCompNode* root = GetDerCompRoot();
  const bool follows_view = root && root->IsAssocDV();
  // Marking a key also excludes its node, and an associative view would otherwise have its own say
  // in that. The association is therefore lifted for the loop and put back afterwards, both times
  // only as a stored value.
  if (follows_view) root->SetAssocDV(false, TvxRootDerCompNode::kStoreOnly);
  for (TvxDerCompNodeIterator it(this); !it.IsDone(); ++it)
    if (auto* key = it.GetNode()->GetKeyAs<TvxBodyOccSrcKey>()) key->SetExcludedBySW(true);
  if (follows_view) root->SetAssocDV(true, TvxRootDerCompNode::kStoreOnly);
}

bool TvxBodyOccMultiNode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto stored = ent ? ZmoCast<QoxBodyOccKeyBuilder>(ent.Peek()->GetSrcInfo()) : nullptr;
  if (!stored) return false;
  const DerivedState state = OnReadStoredState(ent.Peek()->GetState());
  // What the user chose against a shrinkwrap holds over its updates.
  const auto* root = FindAncestor<TvxRootDABaseNode>();
  // Excluded without the shrinkwrap mark: here the view, not the user, may decide again at the
  // next update.
  const bool is_left_to_view = state == kExcluded && !stored.Peek()->IsExcludedBySW();
  if (root && root->IsShrinkwrap() && ent.Peek()->IsKeepState() && !is_left_to_view)
    SetKeepState(true);
  if (stored.Peek()->IsExcludedBySW())
    MarkExcludedByShrinkwrap();
  else if (state != kMixed && state != kExcluded && !Setup())
    return false;

  if (TvxBodyOccFeatSrcKey* bodies = GetOccKey()->GetBodyOccFeatKey()) {
    // A mixed occurrence has no body of its own, so its leaf is excluded. The changed flag is
    // cleared because restoring a state is not an edit.
    bodies->GetParent()->SetState(state == kMixed ? kExcluded : state, kHlxPassDown);
    bodies->GetParent()->SetChanged(false);
    // What the feature's faces answer to once it has made them, they keep answering to when the
    // source renames them: references into the part go on finding them.
    if (const auto stored_bodies = stored.Peek()->GetBodyOccFeatKey()) {
      bodies->SetFailedBooleanOperation(stored_bodies.Peek()->IsFailedBooleanOperation());
      if (auto names = stored_bodies.Peek()->GetNamesToKeep())
        bodies->SetGeneratedNames(std::move(*names));
    }
  }
  if (!TvxDerCompMultiNode::Synchronize(ent)) return false;

  // A part's entity is mixed when only its other objects are derived.
  if (state == kMixed && !GetOccKey()->IsAssembly()) StoreState(kExcluded);
  if (GetState() != kMixed) {
    const bool was_changed = IsChanged();
    // Setting the state to itself runs the hooks and asks the ancestors to adjust. The changed
    // flag is saved around it, so that this does not count as a change by the user.
    SetState(GetState(), kHlxRunHooks | kHlxAskAncestors);
    SetChanged(was_changed);
  }
  return true;
}

TvxBodyOccMultiNode* TvxBodyOccMultiNode::NodeFor(const TvxDerCompMultiNode& twin) {
  if (const TvxDerivedCompSrcKey* known = GetOccKey()->FindCompKeyOf(twin.GetPath()))
    return dynamic_cast<TvxBodyOccMultiNode*>(known->GetParent());
  auto key = std::make_unique<TvxBodyOccSrcKey>();
  // Only the part of the key that both node types share is copied; the shrinkwrap mark and the
  // visibility of the new key keep their defaults.
  static_cast<TvxDerivedCompSrcKey&>(*key) = *twin.GetCompKey();
  return Add(std::make_unique<TvxBodyOccMultiNode>(), std::move(key));
}

bool TvxBodyOccMultiNode::MergeNodeFrom(TvxDerCompMultiNode& other) {
  if (GetPath() != other.GetPath()) return false;
  // This node's own choice wins; the other's state is taken only where this one is excluded.
  if (IsExcluded()) StoreState(other.GetState());
  // The other node is emptied by this. Children that are not occurrences move over whole, while
  // occurrences are matched by path and merged one level down. After a failure, what has already
  // moved stays here.
  for (Child& child : other.TakeChildren()) {
    auto* occurrence = dynamic_cast<TvxDerCompMultiNode*>(child.get());
    if (!occurrence) {
      AddNode(std::move(child));
      continue;
    }
    TvxBodyOccMultiNode* own = NodeFor(*occurrence);
    if (!own || !own->MergeNodeFrom(*occurrence)) return false;
  }
  return true;
}

void TvxBodyOccMultiNode::CountLeafBooleanOperations(OperationCounts& counts) const {
  // An assembly adds nothing for itself: two joined parts and a cut one count as join 2 and cut 1.
  // A part in another state, such as mixed, is not counted. The counts are added to, so the caller
  // starts them at zero.
  if (GetOccKey()->IsAssembly()) {
    for (const Child& child : GetChildren(HlxKeyGroup::kComponent))
      if (const auto* occurrence = dynamic_cast<const TvxBodyOccMultiNode*>(child.get()))
        occurrence->CountLeafBooleanOperations(counts);
    return;
  }
  counts.join += GetState() == kJoin;
  counts.excluded += GetState() == kExcluded;
  counts.cut += GetState() == kCut;
  counts.bounding_box += GetState() == kBoundingBox;
  counts.intersect += GetState() == kIntersect;
}
