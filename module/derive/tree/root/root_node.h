// What the roots of all definition trees share: the source, the options of the derive, the design
// view that it may follow, and the making of its transform.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_holders.h"
#include "platform/base/result.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/model/assembly/passive_occ_path.h"

class QoxComponent;
class QoxComponentDef;
class QoxDerivedCopier;
class QoxDerivedObjKeyBuilder;
class QoxDerivedTransformConstraint;
class QoxPart;
class QoxReal;
class QoxTransform;
class TvxDerivedObjSrcKey;

class TvxDerCompRootSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerCompRootSrcKey() : TvxDerivedFolderSrcKey(FolderType::kRoot) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxRootDerCompNode : public HlxRootDerivedNode, public TvxObjRootNode {
 public:
  using Apply = TvxObjRootNode::Apply;

  // Both fail for a source that is the target, or is derived from it.
  bool InitializeFrom(const ZmoRef<QoxComponent>& source, const ZmoRef<QoxFragment>& target);
  bool InitializeFrom(const ZmoRef<QoxComponentDef>& definition);
  // Why the source could not be opened, after an initialisation that failed for that reason.
  const WyxResult& GetSourceProblem() const { return source_problem_; }

  TvxRootDerCompNode* AsDerCompRoot() const override {
    return const_cast<TvxRootDerCompNode*>(this);
  }
  ZmoRef<QoxComponent> GetSrcRoot() const override;
  void SetSrcRoot(const ZmoRef<QoxComponent>& source) { source_root_ = source; }
  // The target's definition of the source; null until the derive is built.
  const ZmoRef<QoxComponentDef>& GetCompDef() const { return definition_; }
  ZmoRef<QoxPart> GetTrgPart() const;
  ZmoRef<QoxReal> GetScaleParameter() const;
  ZmoRef<QoxDerivedObjKeyBuilder> GetObjKeyOf(const HlxDerivedSrcKey* key) const override;
  ZmoRef<QoxNode> GetTrgNodeOf(const HlxDerivedSrcKey* key) const override;

  // The design view of the source: as chosen, and with the default one for an empty name.
  const std::wstring& GetDV() const { return design_view_; }
  std::wstring GetDVName() const;
  bool SetDV(const std::wstring& name, Apply apply = kApply);
  // While it is associative, what the design view shows is derived and what it hides is not.
  bool IsAssocDV() const { return associative_design_view_; }
  bool SetAssocDV(bool on, Apply apply = kApply);
  // Derives what the design view shows. `all_objects` adds an assembly's objects to its bodies.
  virtual bool ApplyDV(const std::wstring& name, bool all_objects);

  bool CanDeriveNonSharedNodes() const override { return allow_non_shared_; }
  bool SetCanDeriveNonSharedNodes(bool allow, Apply apply = kApply) override;
  bool HasNonSharedChild() const;

  bool IsMaintainColor() const { return maintain_color_; }
  void SetMaintainColor(bool on) { maintain_color_ = on; }
  // Multiple solid bodies: each source body stays a body of its own.
  bool IsMSB() const { return multiple_solid_bodies_; }
  void SetMSB(bool on) { multiple_solid_bodies_ = on; }
  bool IsMergeFaces() const { return merge_faces_; }
  void SetMergeFaces(bool on) { merge_faces_ = on; }
  // Solid bodies arrive as work surfaces.
  bool IsWorkingBodyMode() const { return working_body_mode_; }
  void SetWorkingBodyMode(bool on) { working_body_mode_ = on; }
  // Reduced-memory mode: no copies of the source bodies are kept.
  bool IsRMM() const { return reduced_memory_; }
  void SetRMM(bool on) { reduced_memory_ = on; }
  bool IsMigrationMode() const override { return migration_mode_; }

  // Whether the source, as this tree takes it, does without that occurrence.
  virtual bool IsLeftOut(const QoxPassiveOccPath& /*path*/) const { return false; }
  void OnObjKeyWithoutId(const HlxDerivedSrcKey& /*key*/,
                         const ZmoRef<QoxDerivedObjKeyBuilder>& /*key_builder*/) const override {}

  DerivedState OnNotifStateChange(const HlxBaseDerivedNode* node, DerivedState requested,
                                  DerivedState previous) override;
  bool CanSyncName() const override { return false; }
  bool ReplacesSource() const override { return !replacement_.IsNull(); }

 protected:
  bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) override;
  bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) override;
  bool OnInitializeStates() override;
  ZmoRef<QoxDerivedCollector> OnBuild(QoxNodeSet& nodes) override;
  void CleanAfterError() override { definition_ = nullptr; }

  virtual bool OnBuildCompDef(QoxNodeSet& nodes);
  // Makes the collector and the copier, and links them. `constraint` may be null.
  virtual ZmoRef<QoxDerivedCopier> OnBuildCopier(
      const ZmoRef<QoxDerivedTransformConstraint>& constraint,
      const ZmoRef<QoxTransform>& transform, QoxNodeSet& nodes) = 0;
  // Whether SetCanDeriveNonSharedNodes may lock and unlock the leaf.
  virtual bool OnCanDeriveNonSharedNodeStateChange(const HlxBaseDerivedNode*) const { return true; }

  void SetCompDef(const ZmoRef<QoxComponentDef>& definition) { definition_ = definition; }
  // Records why the source will not do, and answers false.
  bool RefuseSource(const WyxResult& problem) {
    source_problem_ = problem;
    return false;
  }
  // Stores the name and nothing else.
  void StoreDV(std::wstring name) { design_view_ = std::move(name); }
  // Another document for the source of a derive that exists, given before the tree is read from
  // the derive: the tree is built from it, and the link follows it when the edit is computed.
  void SetReplacementSource(const ZmoRef<QoxComponent>& source) { replacement_ = source; }
  const ZmoRef<QoxComponent>& GetReplacementSource() const { return replacement_; }
  void EnterMigrationMode() { migration_mode_ = true; }
  // The scale of a stored derive as the tree takes it: a plain number in the root's units, or the
  // equation that gives it, which it keeps following.
  std::wstring ScaleTextOf(const ZmoRef<QoxReal>& scale) const;
  // What the derive is called in the target's browser.
  std::wstring GetSourceDisplayName() const;

 private:
  bool OpenSource(const WyxPath& path);
  void ReadOptions(const QoxDerivedCollector& collector);
  std::optional<bool> IsShownByDesignView(const TvxDerivedObjSrcKey& key) const;
  ZmoRef<QoxDerivedTransformConstraint> BuildConstraint(const ZmoRef<QoxTransform>& transform,
                                                        QoxNodeSet& nodes) const;

  ZmoRef<QoxComponent> source_root_;
  ZmoRef<QoxComponent> replacement_;
  ZmoRef<QoxComponentDef> definition_;
  WyxResult source_problem_;
  std::wstring design_view_;
  bool associative_design_view_ = false;
  bool maintain_color_ = true;
  bool allow_non_shared_ = false;
  bool multiple_solid_bodies_ = true;
  bool merge_faces_ = true;
  bool working_body_mode_ = false;
  bool reduced_memory_ = false;
  bool migration_mode_ = false;
};

// While it lives, the root lets states depart from its associative design view.
class TvxIgnoreDesignView {
 public:
  explicit TvxIgnoreDesignView(TvxRootDerCompNode& root)
      : root_(root), was_associative_(root.IsAssocDV()) {
    root_.SetAssocDV(false, TvxRootDerCompNode::kStoreOnly);
  }
  TvxIgnoreDesignView(const TvxIgnoreDesignView&) = delete;
  ~TvxIgnoreDesignView() { root_.SetAssocDV(was_associative_, TvxRootDerCompNode::kStoreOnly); }

 private:
  TvxRootDerCompNode& root_;
  bool was_associative_;
};
