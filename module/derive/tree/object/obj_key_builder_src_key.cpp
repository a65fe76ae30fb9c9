// The source key of an object, which is one unit with the key builder that it makes.
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/services/export.h"

// Assigning goes through SetNodeId, so the remembered share answer is dropped and the match id is
// announced as for any other change of id.
TvxDerivedObjSrcKey& TvxDerivedObjSrcKey::operator=(const TvxDerivedObjSrcKey& other) {
  SetNodeId(other.node_id_);
  return *this;
}

void TvxDerivedObjSrcKey::SetNodeId(uint32_t id) {
  node_id_ = id;
  is_shared_.reset();
  // This has to follow the assignment, because GetMatchId reads node_id_.
  MatchIdChanged();
}

namespace {

// The node of the nearest component above the key, and the root of its tree.
const TvxObjCompNode* CompNodeOf(const HlxDerivedSrcKey& key) {
  // The search starts at the parent, so a key that is not yet attached to a node finds nothing.
  return key.GetParent() ? key.GetParent()->FindAncestor<TvxObjCompNode>() : nullptr;
}

// A root is given only to a key that has a component above it. A tree whose root is of another
// type gives null through the cast, and the callers treat that like a missing root.
const TvxObjRootNode* RootNodeOf(const HlxDerivedSrcKey& key) {
  const TvxObjCompNode* component = CompNodeOf(key);
  const HlxBaseDerivedNode* node = component ? key.GetParent() : nullptr;
  return node ? dynamic_cast<const TvxObjRootNode*>(node->GetRootNode()) : nullptr;
}

}  // namespace

TvxDerCompMultiNode* TvxDerivedObjSrcKey::GetCompNode() const {
  const TvxObjCompNode* component = CompNodeOf(*this);
  // The holder types serve for the search, and the conversion to the concrete node type is left to
  // the node itself.
  return component ? component->AsCompNode() : nullptr;
}

TvxRootDerCompNode* TvxDerivedObjSrcKey::GetRootNode() const {
  const TvxObjRootNode* root = RootNodeOf(*this);
  return root ? root->AsDerCompRoot() : nullptr;
}

ZmoRef<QoxComponent> TvxDerivedObjSrcKey::GetSrcComp() const {
  const TvxObjCompNode* component = CompNodeOf(*this);
  return component ? component->GetSrcComp() : nullptr;
}

ZmoRef<QoxComponent> TvxDerivedObjSrcKey::GetTrgComp() const {
  const TvxObjCompNode* component = CompNodeOf(*this);
  return component ? component->GetTrgComp() : nullptr;
}

QoxPassiveOccPath TvxDerivedObjSrcKey::GetSrcPath() const {
  const TvxObjCompNode* component = CompNodeOf(*this);
  return component ? component->GetPath() : QoxPassiveOccPath();
}

ZmoRef<QoxNode> TvxDerivedObjSrcKey::GetSrcNode() const {
  // Id 0 names no node, so the fragment is not asked about it.
  const auto component = node_id_ != 0 ? GetSrcComp() : nullptr;
  return component ? component.Peek()->GetFragment().Peek()->GetNode(node_id_) : nullptr;
}

ZmoRef<QoxDerivedObjKeyBuilder> TvxDerivedObjSrcKey::GetObjKey() const {
  const TvxObjRootNode* root = RootNodeOf(*this);
  // The root does the lookup with the key itself, so objects with id 0 can be found this way too.
  return root ? root->GetObjKeyOf(this) : nullptr;
}

ZmoRef<QoxNode> TvxDerivedObjSrcKey::GetTrgNode() const {
  const TvxObjRootNode* root = RootNodeOf(*this);
  return root ? root->GetTrgNodeOf(this) : nullptr;
}

FolderType TvxDerivedObjSrcKey::GetFolderType() const {
  const auto* folder = GetParent() ? GetParent()->FindAncestor<TvxObjFolderNode>() : nullptr;
  return folder ? folder->GetFolderType() : FolderType::kNone;
}

bool TvxDerivedObjSrcKey::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  // The null test comes first, since a null object would otherwise equal a source or target node
  // that is missing.
  return object && object == (side == DerivedSide::kSource ? GetSrcNode() : GetTrgNode());
}

bool TvxDerivedObjSrcKey::IsShared() const {
  // The first answer is kept, including a false one that came from a missing source node or export
  // service. SetNodeId clears it.
  if (!is_shared_) {
    const auto source = GetSrcNode();
    const SvxExport* exports = SvxExport::Get();
    is_shared_ = source && exports && exports->IsShared(source);
  }
  return *is_shared_;
}

bool TvxDerivedObjSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(other);
  // Ids are unique only within a fragment. Two placed components may both hold a node 7, and the
  // path tells these apart.
  return object && node_id_ == object->node_id_ && GetSrcPath() == object->GetSrcPath();
}

bool TvxDerivedObjSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(other);
  if (!object) return false;
  // The path decides first, and the id counts only within one path.
  if (const int by_path = GetSrcPath().compare(object->GetSrcPath())) return by_path < 0;
  // Two distinct keys with id 0 on one path are ordered by address, so that neither is taken for
  // the other in a sorted container. With ids 0 and 5 the next line decides, and 0 comes first.
  if (node_id_ == 0 && object->node_id_ == 0) return std::less<>()(this, object);
  return node_id_ < object->node_id_;
}

bool TvxDerivedObjSrcKey::CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const {
  const TvxObjRootNode* root = RootNodeOf(*this);
  const bool is_migrating = root && root->IsMigrationMode();
  // An id that the source no longer resolves gets no child, except during migration. A key with id
  // 0 passes, as it has no id to look up.
  if (node_id_ != 0 && !is_migrating && !GetSrcNode()) return false;
  return HlxDerivedSrcKey::CanCreateChild(parent);
}

bool TvxDerivedObjSrcKey::OnPostInitialize() {
  if (!HlxDerivedSrcKey::OnPostInitialize()) return false;
  if (const auto object = GetObjKey(); object && object.Peek()->IsUsedAtAll())
    GetParent()->SetChangeable(false);
  return true;
}

bool TvxDerivedObjSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                   const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // The base runs first, and the builder is handed this key only if that succeeds. The pointer
  // must be filled by then, which is the task of the subclass.
  if (!HlxDerivedSrcKey::OnCreate(key_builder, ent) || !key_builder->Set(this)) return false;
  // An object without an id cannot be found by number, so the root is told which builder belongs
  // to this key.
  if (const TvxObjRootNode* root = node_id_ == 0 ? RootNodeOf(*this) : nullptr)
    root->OnObjKeyWithoutId(*this, ZmoCast<QoxDerivedObjKeyBuilder>(key_builder));
  return true;
}
