// The stored link from one source object or folder to what a derive made of it. Its entity places
// it in the tree and calls its hooks; an override ends by calling its base.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/derive/match_index.h"
#include "platform/model/core/node.h"
#include "platform/model/core/node_set.h"
#include "platform/storage/object.h"

class HlxBaseDerivedNode;
class HlxDerivedSrcKey;
class HlxRootDerivedNode;
class QoxBaseDerivedEnt;
class QoxComponent;
class QoxComputeContext;
class QoxDerivedCollector;
class QoxDerivedCopier;
class QoxFragment;
class QoxMultiDerivedEnt;

using QoxDerivedEnts = std::vector<ZmoRef<QoxBaseDerivedEnt>>;

// Whether a derived object that is no longer wanted can go. A bit mask: 1 says that the children
// need not be asked, 2 keep, 4 destroy.
enum class DestroyVerdict : uint32_t { kKeep = 3, kDestroy = 4, kDestroyWithChildren = 5 };

constexpr bool AllowsDestroy(DestroyVerdict verdict) {
  return (static_cast<uint32_t>(verdict) & static_cast<uint32_t>(DestroyVerdict::kDestroy)) != 0;
}

class QoxDerivedKeyBuilder : public ZmoIDed {
  ZMO_CLASS(QoxDerivedKeyBuilder, ZmoIDed);

 public:
  // The entity that holds the key builder, and the same when that can have children.
  const ZmoRef<QoxBaseDerivedEnt>& GetParent() const { return ent_; }
  ZmoRef<QoxMultiDerivedEnt> GetMultiEnt() const;
  void SetParent(const ZmoRef<QoxBaseDerivedEnt>& ent) { ent_ = ent; }
  // Leaves its entity without a key builder, so that another can take this one.
  void Release();

  // The key builder of the entity above, and the nearest one above that is a T.
  ZmoRef<QoxDerivedKeyBuilder> GetKeyAbove() const;
  template <typename T>
  ZmoRef<T> FindParentKeyBuilder() const {
    for (auto key = GetKeyAbove(); key; key = key.Peek()->GetKeyAbove())
      if (auto found = ZmoCast<T>(key)) return found;
    return {};
  }
  // The key builders of the entity's children, in their order; all, or those that are a T.
  std::vector<ZmoRef<QoxDerivedKeyBuilder>> GetChildKeys() const;
  template <typename T>
  std::vector<ZmoRef<T>> GetChildKeysOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& key : GetChildKeys())
      if (auto typed = ZmoCast<T>(key)) found.push_back(std::move(typed));
    return found;
  }

  // All null for a key builder that is in no derive.
  ZmoRef<QoxDerivedCopier> GetCopier() const;
  ZmoRef<QoxDerivedCollector> GetDerCollector() const;
  ZmoRef<QoxFragment> GetTrgFragment() const;
  ZmoRef<QoxComponent> GetTrgComp() const;
  // Also null when the source is missing or the link is broken.
  ZmoRef<QoxComponent> GetSrcRootComp() const;
  // The derive is an associative import: see QoxDerivedCollector::IsFuture.
  bool IsFuture() const;

  // The name by which an associative import finds the key builder again.
  const std::string& GetKeyString() const { return key_string_; }
  void SetKeyString(std::string key) { key_string_ = std::move(key); }

  // A source key for `node` that stands for the same thing; null when the class makes none.
  std::unique_ptr<HlxDerivedSrcKey> Create(HlxBaseDerivedNode* node) const;

  virtual bool IsEqualTo(const HlxDerivedSrcKey* key) const = 0;
  // Takes over what the source key says; false for a key of another kind.
  virtual bool Set(const HlxDerivedSrcKey* key) = 0;
  // Less than, for the order of an entity's children.
  virtual bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const = 0;
  // Must agree with HlxDerivedSrcKey::GetMatchId.
  virtual HlxMatchId GetMatchId() const { return kHlxMatchAny; }

  // The node that the key builder made and keeps up to date.
  virtual ZmoRef<QoxNode> GetTrgNode() const { return {}; }
  // What the user knows the object by, for messages.
  virtual std::wstring GetDisplayName() const;
  // Adds the nodes that must compute after the copier.
  virtual void GetDependents(QoxDependencies& /*dependents*/) const {}

  // Appends `children` to `order` as they are to compute.
  virtual bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order);
  // Before and after the children. Anything but plain success is a failure, which the collector
  // reports; the other objects are still computed.
  virtual WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes);
  virtual WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes);

  // After an entity has been added to this key builder's.
  virtual void OnAddChild(const ZmoRef<QoxDerivedKeyBuilder>& /*child*/) {}
  // A second pass after every synchronize, parents first. It may add and destroy entities. `node`
  // is null for an entity that has none.
  virtual bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes);

  // Whether the entity is to go. `key` is that of its node, if it has one; `unwanted` says that it
  // has none, or one that asks for no entity.
  virtual bool OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const;
  // Asked next. `root` may be null. An entity that must stay is offered OnSetSick; if that makes
  // no patient and it HasLostSource, its target becomes independent.
  virtual DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const;
  // The source object is gone, or is no longer of the target's kind.
  virtual bool HasLostSource() const { return false; }
  // The copier goes while its derive stays: what no deleted-node list holds is deleted here.
  virtual void OnCopierDeleted() {}
  virtual bool OnDestroy() { return true; }
  virtual void OnDeleteTargetNodes() {}

  // `force` is set when the link of the whole derive is broken.
  virtual bool CanMakeIndependent() const { return true; }
  virtual bool OnMakeIndependent(bool /*force*/) { return true; }

  virtual WyxResult OnSetSick() { return {}; }
  virtual void OnDischargePatient() {}

 protected:
  QoxDerivedKeyBuilder() = default;
  explicit QoxDerivedKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent) : ent_(ent) {}

  // An override makes the key of its own class when it is given none, then calls its base.
  virtual bool OnCreate(std::unique_ptr<HlxDerivedSrcKey>& key, HlxBaseDerivedNode* node) const;

  // To be called when GetMatchId has a new answer.
  void MatchIdChanged();

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxBaseDerivedEnt> ent_;
  std::string key_string_;
};
