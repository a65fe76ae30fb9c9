// The root of a derived assembly's definition tree. It has two branches that both mirror the
// occurrences of the source: one for their bodies, one for all other objects. They merge when the
// derive is synchronized.
#pragma once

#include <map>
#include <string>

#include "module/derive/documents/assembly/shrinkwrap_settings.h"
#include "module/derive/shrinkwrap/exclusions.h"
#include "module/derive/shrinkwrap/features.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/model/units/unit.h"

class QoxDerivedAssembly;
class QoxSourceKey;
class TvxBodyOccMultiNode;
class TvxBodyOccSrcKey;
class TvxDerivedCompSrcKey;
class TvxOtherOccMultiNode;

class TvxDARootSrcKey : public TvxDerCompRootSrcKey {
 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxRootDANode : public TvxRootDerCompNode,
                      public TvxShrinkwrapExclusions,
                      public TvxShrinkwrapFeatures {
 public:
  // The choices of a shrinkwrap that hold for one edit, and are not stored.
  struct EditOptions {
    bool export_work_geometry = false;
    bool export_sketches = false;
    bool export_kuplets = false;
    bool export_parameters = false;
    bool remove_whole_part_only_for_composite = false;
    bool link_broken = false;
  };

  TvxRootDANode();

  // Null while a new derive is being defined.
  ZmoRef<QoxDerivedAssembly> GetDA() const;
  bool IsInitialized() const { return GetChildCount() != 0; }
  // The tops of the two branches. The second is null once they have merged.
  TvxBodyOccMultiNode* GetPrimaryFolder() const;
  TvxBodyOccSrcKey* GetPrimaryBodyKey() const;
  TvxOtherOccMultiNode* GetPrimaryOthersFolder() const;
  TvxDerivedCompSrcKey* GetPrimaryOthersKey() const;
  // The node of an occurrence in the body branch.
  TvxBodyOccMultiNode* FindBodyNode(const QoxPassiveOccPath& path) const;

  bool IsShrinkwrap() const { return is_shrinkwrap_; }
  void SetShrinkwrap(bool on) { is_shrinkwrap_ = on; }
  const QoxShrinkwrapSettings& Shrinkwrap() const { return shrinkwrap_; }
  QoxShrinkwrapSettings& Shrinkwrap() { return shrinkwrap_; }
  const EditOptions& Options() const { return edit_options_; }
  EditOptions& Options() { return edit_options_; }
  void SetRemoveInternalVoids(bool on) {
    shrinkwrap_.Set(ShrinkwrapFlag::kRemoveInternalVoids, on);
  }
  // Excludes and simplifies as the options say. Once that has succeeded, later calls only make the
  // simplified bodies again, until one asks for a new check.
  enum Check { kCheckOnce, kCheckAgain };
  virtual bool ApplyShrinkwrap(Check check);
  bool GetFaceVisCheckDone() const { return face_vis_check_done_; }
  void SetFaceVisCheckDone(bool done) { face_vis_check_done_ = done; }
  // Gives the folders of every occurrence the states that a shrinkwrap's export options ask for.
  void ApplyExportOptions();
  // An occurrence that cannot be joined becomes a body of its own.
  bool IsCopyBodyOnJoinFail() const { return copy_body_on_join_fail_; }
  void SetCopyBodyOnJoinFail(bool on) { copy_body_on_join_fail_ = on; }
  // The unit in which the target shows the limits of a shrinkwrap.
  QoxUnitComplex GetDistanceUnit() const;

  // The positional representation that places the occurrences. One that the source does not have
  // is refused.
  const std::wstring& GetPR() const { return positional_rep_; }
  bool SetPR(const std::wstring& name, Apply apply = kApply);
  // The level of detail; empty for the whole source. Setting it builds the tree anew, with the
  // stored choices if there are any. One that the source does not have leaves the tree as it was.
  const std::wstring& GetLOD() const { return level_of_detail_; }
  virtual bool SetLOD(const std::wstring& name);
  bool IsLeftOut(const QoxPassiveOccPath& path) const override;

  // What an upgrade knows of the source of an object whose key has no node id.
  void AddInvNodeRef(const HlxDerivedSrcKey* key, const ZmoRef<QoxSourceKey>& source);
  ZmoRef<QoxSourceKey> GetInvNodeRef(const HlxDerivedSrcKey* key) const;
  void OnObjKeyWithoutId(const HlxDerivedSrcKey& key,
                         const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder) const override;

  // Afterwards the tree may derive objects that are not shared.
  bool ApplyDV(const std::wstring& name, bool all_objects) override;
  DerivedState OnNotifStateChange(const HlxBaseDerivedNode* node, DerivedState requested,
                                  DerivedState previous) override;
  bool OnPostInitialize() override;
  bool PreSynchronize() override;
  using TvxRootDerCompNode::Synchronize;
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;

 protected:
  enum WithView { kPositionsOnly, kWithDesignView };

  // The path may name a level of detail.
  bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) override;
  bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) override;
  bool OnInitializeStates() override;
  ZmoRef<QoxDerivedCopier> OnBuildCopier(const ZmoRef<QoxDerivedTransformConstraint>& constraint,
                                         const ZmoRef<QoxTransform>& transform,
                                         QoxNodeSet& nodes) override;
  bool OnCanDeriveNonSharedNodeStateChange(const HlxBaseDerivedNode* leaf) const override;
  virtual bool OnPreApplyDV(const std::wstring& /*name*/, bool /*all_objects*/) { return true; }
  virtual bool OnPostApplyDV() { return true; }

  bool BuildStructure();
  bool ApplyPR(WithView with);
  void ApplyDVBodyNodeStatus();
  bool ApplyDVNonBodyNodesStatus();

 private:
  void NameAfterSource();
  void TakeHoleLimitsForUnits();
  bool MergePrimaryTrees();
  void DropPendingBodies();

  bool is_shrinkwrap_ = false;
  bool face_vis_check_done_ = false;
  bool copy_body_on_join_fail_ = false;
  QoxShrinkwrapSettings shrinkwrap_;
  EditOptions edit_options_;
  std::wstring positional_rep_;
  std::wstring level_of_detail_;
  std::map<const HlxDerivedSrcKey*, ZmoRef<QoxSourceKey>> inverse_node_refs_;
};
