// A derived entity: the stored mirror, in the target document, of a definition node. It holds the
// node's state and the key builder that does the work.
#pragma once

#include <memory>
#include <string>

#include "platform/derive/derived_state.h"
#include "platform/derive/entities/key_builder.h"

class HlxMultiDerivedNode;

class QoxBaseDerivedEnt : public ZmoIDed {
  ZMO_CLASS(QoxBaseDerivedEnt, ZmoIDed);

 public:
  const ZmoRef<QoxMultiDerivedEnt>& GetParent() const { return parent_; }
  // For an entity that must see its ancestors before it can be added to `parent`.
  void SetParent(const ZmoRef<QoxMultiDerivedEnt>& parent) { parent_ = parent; }
  // Takes the entity out of its parent. It still belongs to the same copier.
  void Release();

  const ZmoRef<QoxDerivedKeyBuilder>& GetSrcInfo() const { return key_builder_; }
  // The key builder decides the entity's place among its siblings, so it comes before AddNode. An
  // earlier one is destroyed.
  void SetSrcInfo(const ZmoRef<QoxDerivedKeyBuilder>& key_builder);
  // Its own, or that of an ancestor.
  ZmoRef<QoxDerivedCopier> GetCopier() const;
  void SetCopier(const ZmoRef<QoxDerivedCopier>& copier) { copier_ = copier; }

  DerivedState GetState() const { return state_; }
  void SetState(DerivedState state) { state_ = state; }
  const std::wstring& GetName() const { return name_; }
  void SetName(std::wstring name) { name_ = std::move(name); }
  // The keep-state mark of the node.
  bool IsKeepState() const { return keep_state_; }
  // Takes the state, the name and the keep-state mark.
  void TakeChoiceOf(const HlxBaseDerivedNode& node);

  virtual bool IsEqualTo(const HlxBaseDerivedNode* node) const;
  // A node for this entity, which `parent` has yet to add; null when the class makes none.
  std::unique_ptr<HlxBaseDerivedNode> Create(HlxMultiDerivedNode* parent) const;

  // Each of the following acts on the entity and on everything below it.

  // Brings the entity in line with its node.
  virtual bool Synchronize(const HlxBaseDerivedNode& node, QoxNodeSet& nodes);
  virtual bool PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes);
  // Answers the first failure. The second form is used where the entity has a node.
  virtual WyxResult Compute(QoxComputeContext* context, QoxNodeSet& nodes);
  virtual WyxResult Compute(const HlxBaseDerivedNode* node, QoxComputeContext* context,
                            QoxNodeSet& nodes);
  virtual void GetDependents(QoxDependencies& dependents) const;

  virtual bool SyncCheckDestroy(const HlxBaseDerivedNode* node) const;
  virtual DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const;
  // Destroys the entity and its key builder, in use or not; their targets go to the copier's
  // deleted nodes. With `force`, also when a key builder's OnDestroy fails.
  virtual bool Destroy(bool force = true);
  virtual void OnDeleteTargetNodes();

  virtual bool CanMakeIndependent() const;
  virtual bool MakeIndependent(bool force);
  virtual WyxResult SetSick();
  virtual void DischargePatient();

  void Dump_Children(ZmoDumpChildren& children) const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxBaseDerivedEnt() = default;

  // An override makes the node of its own class when it is given none, then calls its base.
  virtual bool OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                        HlxMultiDerivedNode* parent) const;
  void BeforeDestroy() override;
  // Passes the result on, and tells the collector of a failure.
  WyxResult Reported(WyxResult result) const;

 private:
  friend class QoxDerivedKeyBuilder;
  friend class QoxMultiDerivedEnt;

  void Fields(ZmoFields& f);
  void FixPtrs(ZmoMetaContext& context);
  WyxResult PostClone(const QoxBaseDerivedEnt& source, ZmoCloneCommander& commander);

  DerivedState state_ = DerivedState::kExcluded;
  bool keep_state_ = false;
  std::wstring name_;
  ZmoRef<QoxDerivedKeyBuilder> key_builder_;
  ZmoRef<QoxMultiDerivedEnt> parent_;
  ZmoRef<QoxDerivedCopier> copier_;
};

// An entity without children.
class QoxLeafDerivedEnt : public QoxBaseDerivedEnt {
  ZMO_CLASS(QoxLeafDerivedEnt, QoxBaseDerivedEnt);

 public:
  QoxLeafDerivedEnt() = default;
};
