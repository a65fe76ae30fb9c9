#include "module/derive/composite/composite_keys.h"

#include "module/storage/meta_type_library.h"
#include "platform/derive/entities/base_entity.h"

TVQO_DEFINE(QoxCompositeSrcKey, "{8BF275E8-9131-4A98-BDD6-8170EF8E2787}");
TVQO_DEFINE(QoxModlrBodySrcKey, "{3DAC0289-46CF-4474-8C4E-18C8A7CBAE2D}");

namespace {

template <typename KeyBuilder>
bool EnsureKeyBuilder(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                      const ZmoRef<QoxBaseDerivedEnt>& ent, const HlxDerivedSrcKey* key) {
  if (!key_builder) key_builder = Zmo::New<KeyBuilder>(ent, ent);
  return ZmoIs<KeyBuilder>(key_builder) && key_builder->Set(key);
}

}  // namespace

bool HlxCompositeSrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* key = dynamic_cast<const HlxCompositeSrcKey*>(other);
  return key && node_ == key->node_;
}

bool HlxCompositeSrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* key = dynamic_cast<const HlxCompositeSrcKey*>(other);
  return key && node_ < key->node_;
}

bool HlxCompositeSrcKey::OnClone(std::unique_ptr<HlxDerivedSrcKey>& clone) const {
  auto* key = EnsureOfClass<HlxCompositeSrcKey>(clone);
  if (key) key->node_ = node_;
  return key && HlxDerivedSrcKey::OnClone(clone);
}

bool HlxCompositeSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                  const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  return EnsureKeyBuilder<QoxCompositeSrcKey>(key_builder, ent, this) &&
         HlxDerivedSrcKey::OnCreate(key_builder, ent);
}

bool HlxModlrBodySrcKey::IsEqualTo(const HlxDerivedSrcKey* other) const {
  const auto* key = dynamic_cast<const HlxModlrBodySrcKey*>(other);
  return key && body_id_ == key->body_id_;
}

bool HlxModlrBodySrcKey::CompareKey(const HlxDerivedSrcKey* other) const {
  const auto* key = dynamic_cast<const HlxModlrBodySrcKey*>(other);
  return key && body_id_ < key->body_id_;
}

bool HlxModlrBodySrcKey::OnClone(std::unique_ptr<HlxDerivedSrcKey>& clone) const {
  auto* key = EnsureOfClass<HlxModlrBodySrcKey>(clone);
  if (key) key->body_id_ = body_id_;
  return key && HlxDerivedSrcKey::OnClone(clone);
}

bool HlxModlrBodySrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                  const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  return EnsureKeyBuilder<QoxModlrBodySrcKey>(key_builder, ent, this) &&
         HlxDerivedSrcKey::OnCreate(key_builder, ent);
}

void QoxCompositeSrcKey::Fields(ZmoFields& f) {
  f(node_);
  f(target_id_);
}

bool QoxCompositeSrcKey::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* composite = dynamic_cast<const HlxCompositeSrcKey*>(key);
  return composite && node_ == composite->GetNodeRef();
}

bool QoxCompositeSrcKey::Set(const HlxDerivedSrcKey* key) {
  const auto* composite = dynamic_cast<const HlxCompositeSrcKey*>(key);
  if (composite) node_ = composite->GetNodeRef();
  return composite != nullptr;
}

bool QoxCompositeSrcKey::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto composite = ZmoCast<QoxCompositeSrcKey>(other);
  return composite && node_ < composite.Peek()->node_;
}

bool QoxCompositeSrcKey::OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key,
                                  HlxBaseDerivedNode* node) const {
  auto* composite = EnsureOfClass<HlxCompositeSrcKey>(key);
  if (composite) composite->SetNodeRef(node_);
  return composite && QoxDerivedKeyBuilder::OnCreate(key, node);
}

void QoxModlrBodySrcKey::Fields(ZmoFields& f) { f(body_id_); }

bool QoxModlrBodySrcKey::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* body = dynamic_cast<const HlxModlrBodySrcKey*>(key);
  return body && body_id_ == body->GetModelerBodyId();
}

bool QoxModlrBodySrcKey::Set(const HlxDerivedSrcKey* key) {
  const auto* body = dynamic_cast<const HlxModlrBodySrcKey*>(key);
  if (body) body_id_ = body->GetModelerBodyId();
  return body != nullptr;
}

bool QoxModlrBodySrcKey::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto body = ZmoCast<QoxModlrBodySrcKey>(other);
  return body && body_id_ < body.Peek()->body_id_;
}

bool QoxModlrBodySrcKey::OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key,
                                  HlxBaseDerivedNode* node) const {
  auto* body = EnsureOfClass<HlxModlrBodySrcKey>(key);
  if (body) body->SetModelerBodyId(body_id_);
  return body && QoxDerivedKeyBuilder::OnCreate(key, node);
}
