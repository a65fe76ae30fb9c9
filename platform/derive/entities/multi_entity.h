// A derived entity that owns children, in the order of their key builders.
#pragma once

#include <vector>

#include "platform/derive/entities/base_entity.h"
#include "platform/derive/nodes/base_node.h"

class QoxMultiDerivedEnt : public QoxBaseDerivedEnt {
  ZMO_CLASS(QoxMultiDerivedEnt, QoxBaseDerivedEnt);

 public:
  QoxMultiDerivedEnt() = default;
  explicit QoxMultiDerivedEnt(const ZmoRef<QoxDerivedCopier>& copier) { SetCopier(copier); }

  const QoxDerivedEnts& GetChildren() const { return children_; }
  // Appends the entities at any depth that are leaves, or that have a target of their own.
  void GetAllLeafs(QoxDerivedEnts& leaves) const;

  // Refuses an entity without a key builder, or with one that another child's stands in for.
  virtual bool AddNode(const ZmoRef<QoxBaseDerivedEnt>& ent);
  // Makes the entity of `node` and adds it; null on failure.
  ZmoRef<QoxBaseDerivedEnt> AddNode(const HlxBaseDerivedNode* node, HlxCreate what);
  // Adds a derived leaf that has no node, with a new KeyBuilder(leaf) on it.
  template <typename KeyBuilder>
  ZmoRef<KeyBuilder> AddLeafWith() {
    const auto leaf = Zmo::New<QoxLeafDerivedEnt>(this);
    const auto key_builder = Zmo::New<KeyBuilder>(this, leaf);
    leaf->SetSrcInfo(key_builder);
    leaf->SetState(DerivedState::kDerived);
    if (!AddNode(leaf)) Zmo::Destroy(leaf);
    return key_builder;
  }
  // Takes a child out without destroying it.
  virtual bool RemoveNode(const ZmoRef<QoxBaseDerivedEnt>& ent);

  // The child that stands for the same thing as the node.
  ZmoRef<QoxBaseDerivedEnt> Find(const HlxBaseDerivedNode* node) const;
  // The key builder at any depth that equals the source key.
  ZmoRef<QoxDerivedKeyBuilder> Find(const HlxDerivedSrcKey* key) const;
  // The key builder of the child that has this match id.
  ZmoRef<QoxDerivedKeyBuilder> FindChildKey(HlxMatchId id) const;

  // Children that are no longer wanted go, unless they are in use; then the nodes that ask for an
  // entity and have none get one.
  bool Synchronize(const HlxBaseDerivedNode& node, QoxNodeSet& nodes) override;
  bool PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  WyxResult Compute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult Compute(const HlxBaseDerivedNode* node, QoxComputeContext* context,
                    QoxNodeSet& nodes) override;
  void GetDependents(QoxDependencies& dependents) const override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool Destroy(bool force = true) override;
  void OnDeleteTargetNodes() override;
  bool CanMakeIndependent() const override;
  bool MakeIndependent(bool force) override;
  WyxResult SetSick() override;
  void DischargePatient() override;

  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  void BeforeDestroy() override;

 private:
  friend class QoxDerivedKeyBuilder;

  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  WyxResult PostRestore(ZmoMetaContext& context);
  WyxResult PostClone(const QoxMultiDerivedEnt& source, ZmoCloneCommander& commander);

  void AdoptChildren();
  ZmoRef<QoxBaseDerivedEnt> FindChild(const HlxDerivedSrcKey& key) const;
  // `node` is null when the entity has lost its own.
  bool SynchronizeChildren(const HlxMultiDerivedNode* node, const HlxRootDerivedNode* root,
                           QoxNodeSet& nodes);
  bool AddMissingChildren(const HlxMultiDerivedNode& node);

  QoxDerivedEnts children_;
  HlxMatchIndex<ZmoRef<QoxBaseDerivedEnt>> index_;
};
