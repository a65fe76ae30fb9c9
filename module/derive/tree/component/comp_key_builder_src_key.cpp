// The source key of a component, which is one unit with the key builder that it makes.
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/derive/nodes/node_iterator.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"

namespace {

// Null while the key has no node, or when the root of its tree is of another kind. Each caller
// tests for this, so a key can be asked about its source before it stands in a tree.
const TvxRootDerCompNode* RootOf(const HlxDerivedSrcKey& key) {
  const HlxBaseDerivedNode* node = key.GetParent();
  return node ? dynamic_cast<const TvxRootDerCompNode*>(node->GetRootNode()) : nullptr;
}

TvxDerivedObjSrcKey* KeyHolding(const HlxBaseDerivedNode* node, const ZmoRef<>& object) {
  auto* key = node ? node->GetKeyAs<TvxDerivedObjSrcKey>() : nullptr;
  return key && key->HasObj(object, DerivedSide::kSource) ? key : nullptr;
}

TvxDerivedObjSrcKey* FindInFolder(const HlxMultiDerivedNode& folder, const ZmoRef<>& object) {
  // The child whose match id is the object's node id is tried first, and HasObj has to confirm it.
  // Failing that, or when the object is no node, the scan over the folder's object children
  // decides.
  if (const auto node = ZmoCast<QoxNode>(object)) {
    if (auto* key = KeyHolding(folder.FindChild(node.Peek()->GetNodeId()), object)) return key;
  }
  for (const auto& child : folder.GetChildren(HlxKeyGroup::kObject))
    if (auto* key = KeyHolding(child.get(), object)) return key;
  return nullptr;
}

TvxDerivedObjSrcKey* FindBelow(const HlxBaseDerivedNode* start, const ZmoRef<>& object) {
  for (HlxBaseDerivedNodeIterator it(start); !it.IsDone(); ++it)
    if (auto* key = KeyHolding(it.GetNode(), object)) return key;
  return nullptr;
}

}  // namespace

void TvxDerivedCompSrcKey::SetSrcPath(QoxPassiveOccPath path) {
  path_ = std::move(path);
  // GetMatchId is worked out from the last id of the path, so the notice goes out only once the
  // new path is in place.
  MatchIdChanged();
}

ZmoRef<QoxComponentInstance> TvxDerivedCompSrcKey::GetInstance() const {
  const TvxRootDerCompNode* root = path_.empty() ? nullptr : RootOf(*this);
  if (!root) return {};
  const QoxOccurrencePath instances = QoxOccurrenceUtil::GetPath(path_, root->GetSrcRoot());
  return instances.empty() ? nullptr : instances.back();
}

ZmoRef<QoxComponent> TvxDerivedCompSrcKey::GetSrcComp() const {
  if (path_.empty()) {
    const TvxRootDerCompNode* root = RootOf(*this);
    return root ? root->GetSrcRoot() : nullptr;
  }
  const auto instance = GetInstance();
  return instance ? instance.Peek()->GetComponent() : nullptr;
}

bool TvxDerivedCompSrcKey::IsAssembly() const {
  if (path_.empty()) {
    const auto source = GetSrcComp();
    // A source root that cannot be had counts as an assembly, while an occurrence without its
    // instance, or with a local one, does not.
    return !source || ZmoIs<QoxAssembly>(source);
  }
  const QoxComponentInstance* instance = GetInstance().Peek();
  return instance && !instance->IsLocal() && ZmoIs<QoxAssembly>(instance->GetComponent());
}

TvxDerivedCompSrcKey* TvxDerivedCompSrcKey::FindCompKeyOf(const QoxPassiveOccPath& path) const {
  if (!path.StartsWith(path_)) return nullptr;
  auto* key = const_cast<TvxDerivedCompSrcKey*>(this);
  // Goes down one child per id. From a key at {3}, the path {3, 5, 2} leaves {5, 2}: child 5 is
  // looked up first, then child 2 below it. An equal path leaves nothing, so this key itself is
  // the answer; a missing step gives null.
  for (const uint32_t id : path.Tail(path_.size())) {
    const HlxMultiDerivedNode* node = key->GetParent() ? key->GetParent()->AsMulti() : nullptr;
    const HlxBaseDerivedNode* child = node ? node->FindChild(MatchIdOfInstance(id)) : nullptr;
    key = child ? child->GetKeyAs<TvxDerivedCompSrcKey>() : nullptr;
    if (!key) break;
  }
  return key;
}

TvxDerivedObjSrcKey* TvxDerivedCompSrcKey::FindSrcKeyOf(const ZmoRef<>& object,
                                                        FolderType type) const {
  if (!object) return nullptr;
  if (type == FolderType::kNone) {
    const TvxRootDerCompNode* root = RootOf(*this);
    const bool is_built = root && root->GetDerivedCollector();
    // The thorough classification waits until the root has its derived collector. If the type is
    // still kNone afterwards, the search walks the tree from this component's node instead of one
    // folder.
    type = FolderTypeOf(object, is_built ? Classify::kThorough : Classify::kQuick);
  }
  if (type == FolderType::kNone) return FindBelow(GetParent(), object);
  const TvxDerivedFolderSrcKey* folder = FindFolderKey(type);
  return folder ? FindInFolder(*folder->GetParent()->AsMulti(), object) : nullptr;
}

TvxDerivedFolderSrcKey* TvxDerivedCompSrcKey::FindFolderKey(FolderType type) const {
  return FindFolderKeyBelow(type);
}

bool TvxDerivedCompSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* component = dynamic_cast<const TvxDerivedCompSrcKey*>(other);
  return component && component->path_ == path_;
}

bool TvxDerivedCompSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* component = dynamic_cast<const TvxDerivedCompSrcKey*>(other);
  if (!component) return false;
  const QoxComponentInstance* own = GetInstance().Peek();
  const QoxComponentInstance* theirs = component->GetInstance().Peek();
  // A key without an instance, such as that of the source root, sorts first. Between two instances
  // the lower order id wins, 4 before 7; a tie falls back to the path, so that different paths
  // still have an order.
  if (!own != !theirs) return !own;
  if (own && own->OrderId() != theirs->OrderId()) return own->OrderId() < theirs->OrderId();
  return path_ < component->path_;
}

bool TvxDerivedCompSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A key builder that the caller has already made is kept and goes on to the base as it is.
  if (!key_builder) key_builder = Zmo::New<QoxDerivedCompKeyBuilder>(ent, ent);
  return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
}
