/*
 * Creating and cloning both start from an empty pointer that a virtual hook fills, so the class of
 * the result is the override's choice.
 */
#include "platform/derive/nodes/source_key.h"

#include "platform/derive/entities/base_entity.h"
#include "platform/derive/nodes/multi_node.h"

ZmoRef<QoxDerivedKeyBuilder> HlxDerivedSrcKey::Create(const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  ZmoRef<QoxDerivedKeyBuilder> key_builder;
  if (OnCreate(key_builder, ent)) return key_builder;
  // The hook may have made the object before it failed.
  Zmo::Destroy(key_builder);
  return {};
}

std::unique_ptr<HlxDerivedSrcKey> HlxDerivedSrcKey::Clone() const {
  std::unique_ptr<HlxDerivedSrcKey> clone;
  return OnClone(clone) ? std::move(clone) : nullptr;
}

bool HlxDerivedSrcKey::OnUpdate(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) const {
  return key_builder && key_builder->Set(this);
}

bool HlxDerivedSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // Still null here means that no override has made an object.
  if (!key_builder) return false;
  key_builder->SetParent(ent);
  return true;
}

std::wstring HlxDerivedSrcKey::Dump_Name() const { return L"SrcKey"; }

void HlxDerivedSrcKey::MatchIdChanged() {
  // A key without a node, such as a fresh copy, has no index to reset.
  if (node_ && node_->GetParent()) node_->GetParent()->index_.Reset();
}
