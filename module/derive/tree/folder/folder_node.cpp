/*
 * Implements the folder in the definition tree, whose behavior hinges on whether it has children.
 * Adding the first child makes it changeable, and losing the last one makes it fixed again; while
 * empty it is forced to the excluded state unless it is a component. Questions about source and
 * target components are answered by walking up to the nearest component node or the root. When a
 * derived object has no node to go with it, OnCreateChildren has the component node add one and
 * gives it the entity's state.
 */
#include "module/derive/tree/folder/folder_node.h"

#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/object/object_nodes.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"

// A node whose key is not a folder key reports kNone.
FolderType TvxDerFolderMultiNode::GetFolderType() const {
  const auto* key = GetKeyAs<TvxDerivedFolderSrcKey>();
  return key ? key->GetFolder() : FolderType::kNone;
}

namespace {

TvxObjRootNode* RootOf(const HlxBaseDerivedNode& node) {
  return dynamic_cast<TvxObjRootNode*>(node.GetRootNode());
}

// The node itself if it is a component node, else the nearest one above.
TvxObjCompNode* CompNodeAtOrAbove(const HlxBaseDerivedNode& node) {
  auto* self = dynamic_cast<TvxObjCompNode*>(node.AsMulti());
  return self ? self : node.FindAncestor<TvxObjCompNode>();
}

}  // namespace

TvxRootDerCompNode* TvxDerFolderMultiNode::GetDerCompRoot() const {
  const TvxObjRootNode* root = RootOf(*this);
  return root ? root->AsDerCompRoot() : nullptr;
}

TvxDerCompMultiNode* TvxDerFolderMultiNode::GetCompNode() const {
  const TvxObjCompNode* component = CompNodeAtOrAbove(*this);
  return component ? component->AsCompNode() : nullptr;
}

// A component node answers for itself.
ZmoRef<QoxComponent> TvxDerFolderMultiNode::GetSrcComp() const {
  // The search starts above this node. The source root serves only when no component is found; a
  // component whose own answer is null is not replaced by it.
  const auto* component = FindAncestor<TvxObjCompNode>();
  return component ? component->GetSrcComp() : GetSrcRootComp();
}

ZmoRef<QoxComponent> TvxDerFolderMultiNode::GetSrcRootComp() const {
  const TvxObjRootNode* root = RootOf(*this);
  return root ? root->GetSrcRoot() : nullptr;
}

ZmoRef<QoxComponent> TvxDerFolderMultiNode::GetTrgComp() const {
  const HlxRootDerivedNode* root = GetRootNode();
  // Null as long as the root has no target fragment.
  return root && root->GetTrgFragment() ? root->GetTrgFragment().Peek()->GetContainer() : nullptr;
}

size_t TvxDerFolderMultiNode::AddNode(Child node) {
  SetChangeable(true);
  return HlxMultiDerivedNode::AddNode(std::move(node));
}

HlxMultiDerivedNode::Child TvxDerFolderMultiNode::RemoveNode(const HlxBaseDerivedNode* node) {
  Child removed = HlxMultiDerivedNode::RemoveNode(node);
  // Checked after the removal, so that the count no longer includes the child that is handed back
  // to the caller.
  if (GetChildCount() == 0) SetChangeable(false);
  return removed;
}

void TvxDerFolderMultiNode::GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const {
  HlxMultiDerivedNode::GetAllLeafs(leaves);
  // The base class gathers the leaves first; this adds direct children that are multi nodes and
  // yet stand for an object. Without it, an object with children of its own would be missing from
  // the list.
  for (const Child& child : GetChildren(HlxKeyGroup::kObject))
    if (dynamic_cast<TvxLeafDerivedMultiNode*>(child.get()) &&
        child->GetKeyAs<TvxDerivedObjSrcKey>())
      leaves.push_back(child.get());
}

bool TvxDerFolderMultiNode::OnPostInitialize() {
  if (GetChildCount() == 0) SetChangeable(false);
  return HlxMultiDerivedNode::OnPostInitialize();
}

// What an empty folder makes of a request is OnStateChange's to say.
bool TvxDerFolderMultiNode::OnCanChangeState(DerivedState requested) const {
  return GetChildCount() == 0 || HlxMultiDerivedNode::OnCanChangeState(requested);
}

DerivedState TvxDerFolderMultiNode::OnStateChange(DerivedState state, HlxStateFlags flags) {
  // An empty component keeps the requested state, since its type exempts it; any other empty
  // folder turns every request into kExcluded.
  if (GetChildCount() == 0 && GetFolderType() != FolderType::kComponent)
    state = DerivedState::kExcluded;
  return HlxMultiDerivedNode::OnStateChange(state, flags);
}

bool TvxDerFolderMultiNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto object = ZmoCast<QoxDerivedObjKeyBuilder>(ent.Peek()->GetSrcInfo());
  const auto source = object ? object.Peek()->GetSrcNode() : nullptr;
  TvxObjCompNode* component = CompNodeAtOrAbove(*this);
  TvxObjRootNode* root = RootOf(*this);
  // Having nothing to create is no failure, so the caller goes on.
  if (!source || !component || !root) return true;

  // The key is added through the component node rather than to this folder, and its parent is the
  // node to set. A null result leaves the tree as it is.
  if (const TvxDerivedObjSrcKey* key = component->AddSrcKey(source)) {
    // Must be declared before SetState: it lives to the end of the block and so covers the state
    // change.
    const TvxAllowNonShared allow(*root, TvxObjRootNode::kApply);
    key->GetParent()->SetState(ent.Peek()->GetState(), kHlxFullChange | kHlxReopening);
  }
  return true;
}
