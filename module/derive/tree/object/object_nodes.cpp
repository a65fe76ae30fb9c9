/*
 * Decides which state an object's definition node takes when a change is requested. A request to
 * derive is first checked against the source's sharing and may turn into an exclusion before the
 * base class sees it. For an object with children the outcome also depends on those that cannot be
 * changed: the node's state must not contradict them, so it becomes mixed where they disagree.
 * GetNextState and OnMultiNodeStateChange both take this from GetLockedChildren, which counts
 * afresh at each call.
 */
#include "module/derive/tree/object/object_nodes.h"

#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/nodes/root_node.h"

namespace {

using enum DerivedState;

// The stored choice for an object stands: if the source has withdrawn it, the compute says so.
DerivedState UnlessNonShared(const HlxBaseDerivedNode& node, DerivedState state,
                             HlxStateFlags flags) {
  // Only a request to derive can be turned down. Other states come back untouched because key, and
  // with it root, stays null.
  const auto* key = state == kDerived ? node.GetKeyAs<TvxDerivedObjSrcKey>() : nullptr;
  // A node under no component is not checked at all, which lets a node outside a tree be derived
  // whether shared or not.
  const auto* component = key ? node.FindAncestor<TvxObjCompNode>() : nullptr;
  const auto* root = component ? dynamic_cast<const TvxObjRootNode*>(node.GetRootNode()) : nullptr;
  // Reopening restores what was stored, but a state passed down from a parent during reopening is
  // a fresh request and is checked.
  const bool is_stored_choice = (flags & kHlxReopening) && !(flags & kHlxPassDown);
  if (!root || root->CanDeriveNonSharedNodes() || is_stored_choice) return state;
  // Asked last, since the first call to IsShared may have to go to the export service.
  return key->IsShared() ? state : kExcluded;
}

}  // namespace

bool TvxLeafDerivedNode::IsEqualTo(const HlxBaseDerivedNode* other) const {
  return dynamic_cast<const TvxLeafDerivedNode*>(other) && HlxLeafDerivedNode::IsEqualTo(other);
}

DerivedState TvxLeafDerivedNode::OnStateChange(DerivedState state, HlxStateFlags flags) {
  return HlxLeafDerivedNode::OnStateChange(UnlessNonShared(*this, state, flags), flags);
}

TvxLeafDerivedMultiNode::LockedChildren TvxLeafDerivedMultiNode::GetLockedChildren() const {
  LockedChildren locked;
  for (const Child& child : GetChildren()) {
    if (child->IsChangeable()) continue;
    locked.any = true;
    // A locked child in any other state sets only `any`, and so pulls the node neither way.
    locked.any_derived |= child->GetState() == kDerived;
    locked.any_excluded |= child->GetState() == kExcluded;
  }
  return locked;
}

DerivedState TvxLeafDerivedMultiNode::GetNextState() const {
  const LockedChildren locked = GetLockedChildren();
  if (!locked.any) return HlxMultiDerivedNode::GetNextState();
  switch (GetState()) {
    case kDerived:
      // A locked derived child rules out excluding the whole. With one such child and none
      // excluded, the node goes from kDerived to kMixed and then back to kDerived.
      return locked.any_derived ? kMixed : kExcluded;
    case kMixed:
    case kExcluded:
      return locked.any_excluded ? kMixed : kDerived;
    default:
      return GetState();
  }
}

bool TvxLeafDerivedMultiNode::IsEqualTo(const HlxBaseDerivedNode* other) const {
  return dynamic_cast<const TvxLeafDerivedMultiNode*>(other) &&
         HlxMultiDerivedNode::IsEqualTo(other);
}

bool TvxLeafDerivedMultiNode::OnCanChangeState(DerivedState requested) const {
  // With locked children the node stays clickable, since GetNextState has a state to offer that
  // respects them.
  return HasLockedChildren() || HlxMultiDerivedNode::OnCanChangeState(requested);
}

DerivedState TvxLeafDerivedMultiNode::OnStateChange(DerivedState state, HlxStateFlags flags) {
  return HlxMultiDerivedNode::OnStateChange(UnlessNonShared(*this, state, flags), flags);
}

DerivedState TvxLeafDerivedMultiNode::OnMultiNodeStateChange(DerivedState state, HlxStateFlags) {
  const DerivedState own = GetState();
  // Without children, a summary of kExcluded says nothing about the object itself.
  if (state == own || (state == kExcluded && GetChildCount() == 0)) return own;
  const auto* component = FindAncestor<TvxObjCompNode>();
  // While the component is still being set up, the state reported from the children is taken as it
  // is.
  if (component && !component->IsSetUp()) return state;

  const LockedChildren locked = GetLockedChildren();
  // With no locked children the node keeps its own state: kDerived stays although all children are
  // excluded. Only kMixed gives way to kExcluded, as nothing is left to mix.
  if (!locked.any) return state == kExcluded && own == kMixed ? kExcluded : own;
  const bool disagrees =
      (own == kExcluded && locked.any_derived) || (own == kDerived && locked.any_excluded);
  // An excluded object with a locked derived child turns mixed, and so does a derived one with a
  // locked excluded child.
  return disagrees ? kMixed : own;
}
