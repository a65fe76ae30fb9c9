// The keys of a composite derive: one kind names a source node, the other a kernel body. Each has
// an edit-time form (Hlx) and a stored one (Qox), which make each other.
#pragma once

#include <cstdint>

#include "platform/derive/entities/key_builder.h"
#include "platform/derive/nodes/source_key.h"
#include "platform/model/assembly/node_ref.h"

class HlxCompositeSrcKey : public HlxDerivedSrcKey {
 public:
  explicit HlxCompositeSrcKey(QoxNodeRef node = {}) : node_(std::move(node)) {}

  const QoxNodeRef& GetNodeRef() const { return node_; }
  void SetNodeRef(QoxNodeRef node) { node_ = std::move(node); }

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  bool CompareKey(const HlxDerivedSrcKey* other) const override;

 protected:
  bool OnClone(std::unique_ptr<HlxDerivedSrcKey>& clone) const override;
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  QoxNodeRef node_;
};

class HlxModlrBodySrcKey : public HlxDerivedSrcKey {
 public:
  explicit HlxModlrBodySrcKey(uint32_t id = 0) : body_id_(id) {}

  uint32_t GetModelerBodyId() const { return body_id_; }
  void SetModelerBodyId(uint32_t id) { body_id_ = id; }

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  bool CompareKey(const HlxDerivedSrcKey* other) const override;

 protected:
  bool OnClone(std::unique_ptr<HlxDerivedSrcKey>& clone) const override;
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  uint32_t body_id_;
};

class QoxCompositeSrcKey : public QoxDerivedKeyBuilder {
  ZMO_CLASS(QoxCompositeSrcKey, QoxDerivedKeyBuilder);

 public:
  explicit QoxCompositeSrcKey(const ZmoRef<QoxBaseDerivedEnt>& ent, QoxNodeRef node = {})
      : QoxDerivedKeyBuilder(ent), node_(std::move(node)) {}

  const QoxNodeRef& GetNodeRef() const { return node_; }
  void SetNodeRef(QoxNodeRef node) { node_ = std::move(node); }
  // Kept for the maker of the derive.
  uint32_t GetTargetNodeId() const { return target_id_; }
  void SetTargetNodeId(uint32_t id) { target_id_ = id; }

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;

 protected:
  bool OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key, HlxBaseDerivedNode* node) const override;

 private:
  QoxCompositeSrcKey() = default;
  void Fields(ZmoFields& f);

  QoxNodeRef node_;
  uint32_t target_id_ = 0;
};

class QoxModlrBodySrcKey : public QoxDerivedKeyBuilder {
  ZMO_CLASS(QoxModlrBodySrcKey, QoxDerivedKeyBuilder);

 public:
  explicit QoxModlrBodySrcKey(const ZmoRef<QoxBaseDerivedEnt>& ent, uint32_t id = 0)
      : QoxDerivedKeyBuilder(ent), body_id_(id) {}

  uint32_t GetModelerBodyId() const { return body_id_; }
  void SetModelerBodyId(uint32_t id) { body_id_ = id; }

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;

 protected:
  bool OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key, HlxBaseDerivedNode* node) const override;

 private:
  QoxModlrBodySrcKey() = default;
  void Fields(ZmoFields& f);

  uint32_t body_id_ = 0;
};

// Makes a Wanted unless `held` has an object already. Null when that is of another class.
template <typename Wanted, typename Base>
Wanted* EnsureOfClass(std::unique_ptr<Base>& held) {
  if (!held) held = std::make_unique<Wanted>();
  return dynamic_cast<Wanted*>(held.get());
}
