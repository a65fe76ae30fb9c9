// The constraint that copies a source into a target. It owns the tree of derived entities, and
// computes ahead of everything that they made: copier, then features, then collector.
//
// A subclass's Synchronize calls this base, takes its options from the root node, and ends with
// SynchronizeEntities.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/derive/object_diagnosis.h"
#include "platform/model/core/constraint.h"
#include "platform/model/core/node_set.h"

class HlxDerivedSrcKey;
class HlxRootDerivedNode;
class NlxInstance;
class QoxBaseDerivedEnt;
class QoxComponent;
class QoxComponentDef;
class QoxDerivedCollector;
class QoxDerivedKeyBuilder;
class QoxDerivedTransformConstraint;
class QoxMultiDerivedEnt;
class QoxTransform;

class QoxDerivedCopier : public QoxDirectedConstraint {
  ZMO_CLASS(QoxDerivedCopier, QoxDirectedConstraint);

 public:
  // The target's definition of the source; null once the link is broken.
  const ZmoRef<QoxComponentDef>& GetCompDef() const { return definition_; }
  void SetCompDef(const ZmoRef<QoxComponentDef>& definition) { definition_ = definition; }
  ZmoRef<NlxInstance> GetSourceInstance() const;
  // Opens the source if need be; null when it is missing.
  ZmoRef<QoxComponent> GetSrcRootComp() const;

  const ZmoRef<QoxDerivedCollector>& GetDerivedCollector() const { return collector_; }
  void SetDerivedCollector(const ZmoRef<QoxDerivedCollector>& collector) { collector_ = collector; }
  const ZmoRef<QoxTransform>& GetTransform() const { return transform_; }
  void SetTransform(const ZmoRef<QoxTransform>& transform) { transform_ = transform; }
  // What drives the transform; null when the derive was given a matrix alone.
  const ZmoRef<QoxDerivedTransformConstraint>& GetDerivedTransform() const { return constraint_; }
  void SetDerivedTransform(const ZmoRef<QoxDerivedTransformConstraint>& constraint) {
    constraint_ = constraint;
  }
  // Multiple solid bodies: each source body stays a body of its own.
  bool IsMSB() const { return multiple_solid_bodies_; }
  void SetMSB(bool on) { multiple_solid_bodies_ = on; }

  // Null until the first synchronize. An importer makes its own.
  const ZmoRef<QoxMultiDerivedEnt>& GetRootEnt() const { return root_ent_; }
  void SetRootEnt(const ZmoRef<QoxMultiDerivedEnt>& ent);
  // The key builder whose target that is, in constant time.
  ZmoRef<QoxDerivedKeyBuilder> FindKeyOfTarget(const ZmoRef<>& target) const;
  // For a key builder that has a new target.
  void RegisterTarget(const ZmoRef<QoxDerivedKeyBuilder>& key_builder);

  // Both clear their second argument, and answer whether they found something for it.
  virtual bool GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const;
  virtual bool GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const;
  // For a key builder that has no source node id, as one that is yet to be repaired: its source
  // node, and whether it stands for a source key. No answer leaves the usual test in force.
  virtual ZmoRef<QoxNode> FindSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>&) const;
  virtual std::optional<bool> MatchSourceWithoutId(const ZmoRef<QoxDerivedKeyBuilder>&,
                                                   const HlxDerivedSrcKey&) const;

  // The definition tree of the latest synchronize, until the compute that follows; else null.
  HlxRootDerivedNode* GetRootNode() const { return root_node_.value.node; }
  // The same, reopened for the rest of the compute if there is none. Null without a source.
  HlxRootDerivedNode* OpenRootNode();
  // A definition tree for the caller to edit and commit; null without a source.
  std::unique_ptr<HlxRootDerivedNode> Edit() const;

  // Takes the tree's transformation, gives the root entity its key builder and discharges the
  // patients.
  virtual bool Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes);
  // The synchronize under way follows a change of the source, and not an edit by the user.
  bool IsUpdatingFromSource() const { return is_updating_from_source_; }
  // Runs before a stored derive is reopened.
  virtual bool UpdateStructure(QoxNodeSet* /*nodes*/) { return true; }

  // What the key builders do to the target's nodes. The new and the edited ones compute after the
  // copier; the deleted ones are removed when its compute ends. All ignore a null node.
  void AddToNewNodes(const ZmoRef<QoxNode>& node);
  void AddToEditedNodes(const ZmoRef<QoxNode>& node);
  void AddToDeletedNodes(const ZmoRef<QoxNode>& node);
  void RemoveFromDeletedNodes(const ZmoRef<QoxNode>& node) { deleted_nodes_.Remove(node); }
  bool IsDeletedNode(const ZmoRef<QoxNode>& node) const { return deleted_nodes_.Contains(node); }
  std::set<uint32_t> GetDeletedNodeIds() const;
  // Forgets the deleted nodes, as after an upgrade.
  void ClearRecomputeNodes() { deleted_nodes_.clear(); }
  // Lets go of the definition tree, unless a compute is under way.
  void ClearSCPIfFragmentStable();

  // Makes everything derived an ordinary part of the target and lets the source go. A derive in
  // reduced-memory mode first takes its copies, and fails if it cannot.
  WyxResult BreakLink();
  // The same for a while: the derive ignores its source, and catches up afterwards.
  WyxResult SuppressLink(bool suppress);
  // The same for one object, given by its source or its target. False when it is not derived,
  // and in reduced-memory mode when it cannot take its copy.
  virtual bool SuppressLinkToDerivedObject(const ZmoRef<>& object, bool suppress);
  bool IsDerivedObjectSuppressed(const ZmoRef<QoxNode>& target) const {
    return suppressed_targets_.Contains(target);
  }

  // Synchronizes first when the collector is out of date. A failure of an object is the
  // collector's to report, so that the other objects keep their geometry.
  WyxResult Compute(QoxComputeContext* context) override;
  // Without copies, the features need the source.
  WyxResult CheckReplay() const override;
  // Makes patients of the diagnoses and posts a message; answers whether it did.
  virtual bool OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& /*diagnoses*/) { return false; }
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  // When the collector goes, so does all that the derive made.
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  enum PostSynchronize { kSkipPostSynchronize, kPostSynchronize };

  QoxDerivedCopier() = default;
  QoxDerivedCopier(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxComponentDef>& definition,
                   const ZmoRef<QoxDerivedCollector>& collector = {},
                   const ZmoRef<QoxTransform>& transform = {},
                   const ZmoRef<QoxDerivedTransformConstraint>& constraint = {});

  // An empty root node of the class that edits this kind of derive.
  virtual std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const;
  // The root node's PreSynchronize, then both passes over the entities.
  bool SynchronizeEntities(HlxRootDerivedNode& root, QoxNodeSet& nodes,
                           PostSynchronize post = kPostSynchronize);
  void BeforeDestroy() override;

 private:
  friend class HlxRootDerivedNode;
  friend class QoxDerivedCollector;

  struct RootNode {
    HlxRootDerivedNode* node = nullptr;
    std::shared_ptr<HlxRootDerivedNode> reopened;  // the same, when the copier made it
  };
  // Built when first asked, and again after a copy: an aborted transaction cannot leave it stale.
  struct TargetIndex {
    TargetIndex() = default;
    TargetIndex(const TargetIndex&) {}
    TargetIndex& operator=(const TargetIndex&);

    std::optional<std::unordered_map<ZmoRefBase, ZmoRef<QoxDerivedKeyBuilder>>> keys;
  };

  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);

  void ForgetRootNode();
  bool BindRootEnt(const HlxRootDerivedNode& root);
  bool TakeTransformation(const HlxRootDerivedNode& root);
  // Refuses a scale at which the source would be smaller across than the kernel can model.
  WyxResult CheckScale() const;
  WyxResult FollowSource();
  void CopyFromSource(QoxComputeContext* context);
  void ComputeDelayed(const std::vector<ZmoRef<QoxBaseDerivedEnt>>& ents,
                      QoxComputeContext* context);
  void DeleteListedNodes();
  WyxResult ComputeBeforeLeavingSource();
  bool TakeLastingCopy(const ZmoRef<QoxDerivedKeyBuilder>& key_builder);
  void MakeEntitiesIndependent();

  ZmoRef<QoxComponentDef> definition_;
  ZmoRef<QoxDerivedCollector> collector_;
  ZmoRef<QoxTransform> transform_;
  ZmoRef<QoxDerivedTransformConstraint> constraint_;
  ZmoRef<QoxMultiDerivedEnt> root_ent_;
  bool multiple_solid_bodies_ = true;
  QoxNodeSet deleted_nodes_;
  QoxNodeSet suppressed_targets_;
  // Entities that left the tree when the link was broken, and still serve their features.
  std::vector<ZmoRef<QoxBaseDerivedEnt>> released_ents_;

  bool is_computing_ = false;
  bool is_updating_from_source_ = false;
  ZmoUntracked<RootNode> root_node_;
  mutable TargetIndex target_index_;
};
