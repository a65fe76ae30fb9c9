// The edit-time descriptor of one source object or folder. It belongs to a definition node, and
// makes the key builder that stands for the same thing in the target document.
#pragma once

#include <memory>

#include "platform/derive/match_index.h"
#include "platform/storage/dump.h"
#include "platform/storage/ref.h"

class HlxBaseDerivedNode;
class QoxBaseDerivedEnt;
class QoxDerivedKeyBuilder;
class QoxMultiDerivedEnt;

class HlxDerivedSrcKey : public IDumpObj {
 public:
  HlxDerivedSrcKey() = default;
  // A copy belongs to no node.
  HlxDerivedSrcKey(const HlxDerivedSrcKey&) {}
  HlxDerivedSrcKey& operator=(const HlxDerivedSrcKey&) { return *this; }

  // The node that owns the key.
  HlxBaseDerivedNode* GetParent() const { return node_; }

  // Both are null when the hook fails.
  ZmoRef<QoxDerivedKeyBuilder> Create(const ZmoRef<QoxBaseDerivedEnt>& ent) const;
  std::unique_ptr<HlxDerivedSrcKey> Clone() const;

  virtual bool IsEqualTo(const HlxDerivedSrcKey* other) const = 0;
  // Less than. Only keys of one group are compared.
  virtual bool CompareKey(const HlxDerivedSrcKey* other) const = 0;
  virtual HlxKeyGroup GetGroup() const { return HlxKeyGroup::kObject; }
  // Must agree with QoxDerivedKeyBuilder::GetMatchId.
  virtual HlxMatchId GetMatchId() const { return kHlxMatchAny; }

  virtual bool OnPostInitialize() { return true; }
  virtual bool OnPreSynchronize() { return true; }
  // Whether the key's object may have an entity under `parent`.
  virtual bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& /*parent*/) const { return true; }
  // Brings the key builder of an entity that exists already up to date.
  virtual bool OnUpdate(const ZmoRef<QoxDerivedKeyBuilder>& key_builder) const;

  std::wstring Dump_Name() const override;
  bool Dump_IsTemporary() const override { return true; }

 protected:
  // An override makes the object of its own class when it is given none, then calls its base.
  virtual bool OnClone(std::unique_ptr<HlxDerivedSrcKey>& clone) const { return clone != nullptr; }
  virtual bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                        const ZmoRef<QoxBaseDerivedEnt>& ent) const;

  // To be called when GetMatchId has a new answer.
  void MatchIdChanged();

 private:
  friend class HlxBaseDerivedNode;

  HlxBaseDerivedNode* node_ = nullptr;
};
