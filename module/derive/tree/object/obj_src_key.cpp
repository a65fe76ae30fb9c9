/*
 * Ties an object in the source to the node that holds its key and to the builder that derives it.
 * The lookups climb from the key's parent to the nearest component node and from there to the
 * root, which maps a key to its builder and target, and a break anywhere in that chain gives null
 * or an empty path. Source nodes are found by id in the component's fragment. Comparison rests on
 * path and id together, and the share state is asked once and kept until the id changes.
 */
#include "module/derive/tree/object/obj_src_key.h"

#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/services/export.h"

// Only the id is taken over. The key stays under its own parent, so its component, path and root
// are still those of its own place in the tree.
TvxDerivedObjSrcKey& TvxDerivedObjSrcKey::operator=(const TvxDerivedObjSrcKey& other) {
  SetNodeId(other.node_id_);
  return *this;
}

void TvxDerivedObjSrcKey::SetNodeId(uint32_t id) {
  node_id_ = id;
  // The answer was given for the node of the former id and must not outlive it.
  is_shared_.reset();
  MatchIdChanged();
}

TvxDerCompMultiNode* TvxDerivedObjSrcKey::GetCompNode() const {
  return GetParent() ? GetParent()->FindAncestor<TvxDerCompMultiNode>() : nullptr;
}

TvxRootDerCompNode* TvxDerivedObjSrcKey::GetRootNode() const {
  const TvxDerCompMultiNode* component = GetCompNode();
  // The root is reached through the component, so a key outside any component has no root even if
  // its parent belongs to a tree.
  return component ? component->GetDerCompRoot() : nullptr;
}

ZmoRef<QoxComponent> TvxDerivedObjSrcKey::GetSrcComp() const {
  const TvxDerCompMultiNode* component = GetCompNode();
  return component ? component->GetSrcComp() : nullptr;
}

ZmoRef<QoxComponent> TvxDerivedObjSrcKey::GetTrgComp() const {
  const TvxDerCompMultiNode* component = GetCompNode();
  return component ? component->GetTrgComp() : nullptr;
}

QoxPassiveOccPath TvxDerivedObjSrcKey::GetSrcPath() const {
  const TvxDerCompMultiNode* component = GetCompNode();
  return component ? component->GetPath() : QoxPassiveOccPath();
}

ZmoRef<QoxNode> TvxDerivedObjSrcKey::GetSrcNode() const {
  // Both an id of 0 and a missing component end the lookup before the fragment is touched.
  const auto component = node_id_ != 0 ? GetSrcComp() : nullptr;
  return component ? component.Peek()->GetFragment().Peek()->GetNode(node_id_) : nullptr;
}

ZmoRef<QoxDerivedObjKeyBuilder> TvxDerivedObjSrcKey::GetObjKey() const {
  const TvxRootDerCompNode* root = GetRootNode();
  // Null also while the root has no builder for this key yet, so callers must test the result.
  return root ? root->GetObjKeyOf(this) : nullptr;
}

ZmoRef<QoxNode> TvxDerivedObjSrcKey::GetTrgNode() const {
  const TvxRootDerCompNode* root = GetRootNode();
  return root ? root->GetTrgNodeOf(this) : nullptr;
}

FolderType TvxDerivedObjSrcKey::GetFolderType() const {
  const auto* folder = GetParent() ? GetParent()->FindAncestor<TvxDerFolderMultiNode>() : nullptr;
  // kNone stands for a key with no folder above it, and callers need no separate null test.
  return folder ? folder->GetFolderType() : FolderType::kNone;
}

bool TvxDerivedObjSrcKey::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  // Two missing nodes must not count as a match, hence the test of the object itself.
  return object && object == (side == DerivedSide::kSource ? GetSrcNode() : GetTrgNode());
}

bool TvxDerivedObjSrcKey::IsShared() const {
  // The optional tells "not asked yet" from a stored false. A source that becomes shared later
  // goes unnoticed until SetNodeId runs or the key is copied.
  if (!is_shared_) {
    const auto source = GetSrcNode();
    const SvxExport* exports = SvxExport::Get();
    is_shared_ = source && exports && exports->IsShared(source);
  }
  return *is_shared_;
}

bool TvxDerivedObjSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  // A key of another class gives null here and is unequal, whatever its id.
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(other);
  return object && node_id_ == object->node_id_ && GetSrcPath() == object->GetSrcPath();
}

bool TvxDerivedObjSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(other);
  if (!object) return false;
  // For keys on different paths the ids play no part: node 9 on the lesser path comes before node
  // 2 on the greater one.
  if (const int by_path = GetSrcPath().compare(object->GetSrcPath())) return by_path < 0;
  // Without this line two keys with id 0 on the same path would be equivalent, and a sorted set
  // would keep just one of them.
  if (node_id_ == 0 && object->node_id_ == 0) return std::less<>()(this, object);
  return node_id_ < object->node_id_;
}

bool TvxDerivedObjSrcKey::CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  const TvxRootDerCompNode* root = GetRootNode();
  const bool is_migrating = root && root->IsMigrationMode();
  // GetSrcNode is virtual, so a subclass that holds its node directly is judged by that node and
  // not by a lookup. Migration lets an unresolved id through.
  if (node_id_ != 0 && !is_migrating && !GetSrcNode()) return false;
  return HlxDerivedSrcKey::CanCreateChild(parent);
}

bool TvxDerivedObjSrcKey::OnPostInitialize() {
  if (!HlxDerivedSrcKey::OnPostInitialize()) return false;
  // Being in use means that something still relies on the derived target. Locking the node's state
  // keeps the user from excluding it.
  if (const auto object = GetObjKey(); object && object.Peek()->IsUsedAtAll())
    GetParent()->SetChangeable(false);
  return true;
}

bool TvxDerivedObjSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                   const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!HlxDerivedSrcKey::OnCreate(key_builder, ent) || !key_builder->Set(this)) return false;
  // The root is looked up only for id 0. Other objects can be found by their number and need no
  // such report.
  if (const TvxRootDerCompNode* root = node_id_ == 0 ? GetRootNode() : nullptr)
    root->OnObjKeyWithoutId(*this, ZmoCast<QoxDerivedObjKeyBuilder>(key_builder));
  return true;
}
