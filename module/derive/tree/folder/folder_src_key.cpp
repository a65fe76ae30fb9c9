/*
 * Defines the source key of a folder, which carries nothing but the folder type and derives
 * equality, order, group and match id from it. Searches go from the key to its node and down
 * through child folders, and OnCreate passes the type on to the entity's key builder.
 */
#include "module/derive/tree/folder/folder_src_key.h"

#include "module/derive/tree/folder/folder_key_builder.h"
#include "platform/derive/nodes/multi_node.h"

void TvxDerivedFolderSrcKey::SetFolder(FolderType type) {
  type_ = type;
  MatchIdChanged();
}

TvxDerivedFolderSrcKey* TvxDerivedFolderSrcKey::FindFolderKey(FolderType type) const {
  return type == type_ ? const_cast<TvxDerivedFolderSrcKey*>(this) : FindFolderKeyBelow(type);
}

TvxDerivedFolderSrcKey* TvxDerivedFolderSrcKey::FindFolderKeyBelow(FolderType type) const {
  const HlxMultiDerivedNode* node = GetParent() ? GetParent()->AsMulti() : nullptr;
  if (!node) return nullptr;
  // Asks each child key through the virtual FindFolderKey, so subfolders are searched depth first
  // and the first match wins.
  for (const auto& child : node->GetChildren(HlxKeyGroup::kFolder)) {
    const auto* folder = child->GetKeyAs<TvxDerivedFolderSrcKey>();
    if (TvxDerivedFolderSrcKey* found = folder ? folder->FindFolderKey(type) : nullptr)
      return found;
  }
  return nullptr;
}

bool TvxDerivedFolderSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(other);
  return folder && folder->type_ == type_;
}

bool TvxDerivedFolderSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* folder = dynamic_cast<const TvxDerivedFolderSrcKey*>(other);
  if (!folder || type_ == FolderType::kComponent) return false;
  // Reached only when this key is no component, so a component on the other side always makes this
  // one less.
  return folder->type_ == FolderType::kComponent || type_ < folder->type_;
}

HlxKeyGroup TvxDerivedFolderSrcKey::GetGroup() const {
  return type_ == FolderType::kComponent ? HlxKeyGroup::kComponent : HlxKeyGroup::kFolder;
}

bool TvxDerivedFolderSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                      const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDerivedFolderKeyBuilder>(ent, ent);
  return key_builder->Set(this) && HlxDerivedSrcKey::OnCreate(key_builder, ent);
}
