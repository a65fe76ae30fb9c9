// The root of a derived assembly's definition tree, as far as the derived assembly knows it: the
// choices that its copier takes over, the positional representation and level of detail, and what
// an upgrade records of sources without ids. The branches that mirror the source's occurrences,
// and the shrinkwrap's sides, stand with the occurrences and the shrinkwrap (TvxRootDANode), and
// startup makes the root.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/shrinkwrap_settings.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/model/units/unit.h"

class QoxDerivedAssembly;
class QoxMatchedFace;
class QoxSourceKey;
class TvxDerivedCompSrcKey;
class TvxOtherOccMultiNode;

class TvxDARootSrcKey : public TvxDerCompRootSrcKey {
 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxRootDABaseNode : public TvxRootDerCompNode, public TvxDATreeChoices {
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

  // Null while a new derive is being defined.
  ZmoRef<QoxDerivedAssembly> GetDA() const;
  // Derives from another document from now on, as when the source's file was renamed or another
  // assembly takes its place: given before Initialize, the tree offers that document, and the
  // derive's link follows it once the edit is computed. A source that uses the target is refused
  // as at the start.
  void ReplaceSource(const ZmoRef<QoxComponent>& source) { SetReplacementSource(source); }
  bool IsInitialized() const { return GetChildCount() != 0; }
  // The top of the branch of the other objects; null once the two branches have merged.
  TvxOtherOccMultiNode* GetPrimaryOthersFolder() const;
  TvxDerivedCompSrcKey* GetPrimaryOthersKey() const;

  bool IsShrinkwrap() const override { return is_shrinkwrap_; }
  void SetShrinkwrap(bool on) { is_shrinkwrap_ = on; }
  const QoxShrinkwrapSettings& Shrinkwrap() const override { return shrinkwrap_; }
  QoxShrinkwrapSettings& Shrinkwrap() { return shrinkwrap_; }
  const EditOptions& Options() const { return edit_options_; }
  EditOptions& Options() { return edit_options_; }
  void SetRemoveInternalVoids(bool on) {
    shrinkwrap_.Set(ShrinkwrapFlag::kRemoveInternalVoids, on);
  }
  bool GetFaceVisCheckDone() const { return face_vis_check_done_; }
  void SetFaceVisCheckDone(bool done) { face_vis_check_done_ = done; }
  // An occurrence that cannot be joined becomes a body of its own.
  bool IsCopyBodyOnJoinFail() const override { return copy_body_on_join_fail_; }
  void SetCopyBodyOnJoinFail(bool on) { copy_body_on_join_fail_ = on; }
  // The unit in which the target shows the limits of a shrinkwrap: the one given, else the length
  // unit of the root's units.
  QoxUnitComplex GetDistanceUnit() const;
  void SetDistanceUnit(const QoxUnitComplex& unit) { distance_unit_ = unit; }
  // With them, their length unit for the limits.
  void TakeUnitsOf(const ZmoRefBase& object) override;

  // The positional representation that places the occurrences.
  const std::wstring& GetPR() const { return positional_rep_; }
  // The level of detail; empty for the whole source.
  const std::wstring& GetLOD() const { return level_of_detail_; }
  bool IsLeftOut(const QoxPassiveOccPath& path) const override;

  // What an upgrade knows of the source of an object whose key has no node id.
  void AddInvNodeRef(const HlxDerivedSrcKey* key, const ZmoRef<QoxSourceKey>& source);
  ZmoRef<QoxSourceKey> GetInvNodeRef(const HlxDerivedSrcKey* key) const override;
  void OnObjKeyWithoutId(const HlxDerivedSrcKey& key,
                         const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder) const override;

 protected:
  TvxRootDABaseNode();

  // The path may name a level of detail.
  bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) override;
  bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) override;
  ZmoRef<QoxDerivedCopier> OnBuildCopier(const ZmoRef<QoxDerivedTransformConstraint>& constraint,
                                         const ZmoRef<QoxTransform>& transform,
                                         QoxNodeSet& nodes) override;

  // Adds the two branches under the root, for the source as it is.
  virtual bool BuildStructure() = 0;
  // The faces that the copier stores as preserved by a shrinkwrap, for the tree to show.
  virtual void SetPreserveFaces(const std::vector<ZmoRef<QoxMatchedFace>>& faces) = 0;
  void NameAfterSource();

  bool is_shrinkwrap_ = false;
  bool face_vis_check_done_ = false;
  bool copy_body_on_join_fail_ = false;
  QoxShrinkwrapSettings shrinkwrap_;
  EditOptions edit_options_;
  std::wstring positional_rep_;
  std::wstring level_of_detail_;
  std::map<const HlxDerivedSrcKey*, ZmoRef<QoxSourceKey>> inverse_node_refs_;

 private:
  void TakeHoleLimitsForUnits();

  std::optional<QoxUnitComplex> distance_unit_;
};
