// The stored link from one source component to what the derive made of it. It also remembers the
// node ids of derived objects that were dropped, and gives them back when they are derived again.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "module/derive/tree/folder/folder_key_builder.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/passive_occ_path.h"

class QoxReal;
class TvxDerivedCompSrcKey;
class TvxDerivedObjSrcKey;

class QoxDerivedCompKeyBuilder : public QoxDerivedFolderKeyBuilder, public TvxObjCompKey {
  ZMO_CLASS(QoxDerivedCompKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  // From the id of a source node to the id that its target had.
  using MaintainedIds = std::map<uint32_t, uint32_t>;

  explicit QoxDerivedCompKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kComponent) {}

  // The last id of the occurrence path; 0 for the source root. It decides the entity's place among
  // its siblings, so release the entity before changing it.
  uint32_t GetInstId() const { return instance_id_; }
  void SetInstId(uint32_t id);
  ZuGeMatrix3d GetTransform() const override { return transform_; }
  void SetTransform(const ZuGeMatrix3d& transform) { transform_ = transform; }

  ZmoRef<QoxDerivedCompKeyBuilder> GetCompKey() const override { return this; }
  ZmoRef<QoxDerivedCompKeyBuilder> GetParentCompSrcKey() const;
  QoxPassiveOccPath GetSrcPath() const override;
  QoxOccurrencePtr GetSrcOcc() const override;
  ZmoRef<QoxComponent> GetSrcComp() const override;
  // The occurrence exists, yet its document cannot be had.
  bool IsOccurrenceWithoutComponent() const;
  // "Pump.qzj:1::Shaft.qzk:2"; for the source root, the label of the derive.
  virtual std::wstring GetOccLabel() const;
  // The object to derive in place of a source object.
  virtual bool GetSrcObj(const ZmoRef<QoxNode>& object, ZmoRef<QoxNode>& used) const;
  // Whether a Kuplet whose geometry the derive does not hold is made all the same, from the
  // source's own data. A family member leaves such a Kuplet out, and tries again at each compute.
  virtual bool MakesUnplacedKuplets() const { return true; }

  // The key builder of a source key at or below this component, with whatever entities it needs.
  ZmoRef<QoxDerivedCompKeyBuilder> AddObj(const TvxDerivedCompSrcKey* key);
  ObjKey AddObj(const TvxDerivedObjSrcKey* key);
  // This key builder, or the one below it that has that path.
  ZmoRef<QoxDerivedCompKeyBuilder> FindCompKeyOf(const QoxPassiveOccPath& path) const;
  ObjKey FindSrcKeyOf(const ZmoRef<>& object, FolderType type = FolderType::kNone) const override;
  // Among this component's own folders.
  ZmoRef<QoxDerivedFolderKeyBuilder> FindFolderKey(FolderType type) const override;
  // The parameters that were derived from one component, which may be null.
  static std::vector<ZmoRef<QoxReal>> ParameterTargetsIn(
      const ZmoRef<QoxDerivedCompKeyBuilder>& component);

  const MaintainedIds& GetMaintainedIdMap() const { return maintained_ids_; }
  void SetMaintainedIdMap(MaintainedIds ids) { maintained_ids_ = std::move(ids); }
  // Remembers the id of a target that goes, and gives it to the next target of the same source.
  virtual void AddDetermNode(uint32_t source_id, const ZmoRef<QoxNode>& target);
  virtual void DetermineNodeId(uint32_t source_id, const ZmoRef<QoxNode>& target,
                               const ObjKey& object);
  // Whether the component is a member of a part family, whose objects the member's row decides.
  virtual bool DerivesFamilyMember() const { return false; }
  // Gives the feature that tags the derived bodies the id that the component keeps for it; an
  // ordinary component keeps none.
  virtual void GiveTaggingFeatureId(const ZmoRef<QoxNode>&) {}

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  HlxMatchId GetMatchId() const override { return MatchIdOfInstance(instance_id_); }
  std::wstring GetDisplayName() const override { return GetOccLabel(); }
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool OnMakeIndependent(bool force) override;

  bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                             ZmoRef<QoxFragment>& fragment) override;
  bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                  ZmoRef<QoxNode>& parent,
                                  QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;
  void OnNotifDestroy(const ObjKey& object) override;

  std::wstring Dump_Name() const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxDerivedCompKeyBuilder() = default;

 private:
  void Fields(ZmoFields& f);

  bool MaintainsIdOf(const ObjKey& object) const;
  ZmoRef<QoxBaseDerivedEnt> AddEntitiesDownTo(const HlxBaseDerivedNode* node);
  void DestroyUnneededDependencies();

  uint32_t instance_id_ = 0;
  ZuGeMatrix3d transform_;
  MaintainedIds maintained_ids_;
};
