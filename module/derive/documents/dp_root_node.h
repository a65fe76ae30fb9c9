// The root of a derived part's definition tree. Its one child is the node of the source part.
#pragma once

#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/root/root_node.h"

class QoxDerivedPart;

class TvxDPRootSrcKey : public TvxDerCompRootSrcKey {
 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxRootDPNode : public TvxRootDerCompNode {
 public:
  bool IsSyncSheetMetalStyles() const { return sync_sheet_metal_styles_; }
  void SetSyncSheetMetalStyles(bool on) { sync_sheet_metal_styles_ = on; }
  // These two are only kept for the host.
  bool IsSyncMaterial() const { return sync_material_; }
  void SetSyncMaterial(bool on) { sync_material_ = on; }
  bool IsSyncViewData() const { return sync_view_data_; }
  void SetSyncViewData(bool on) { sync_view_data_ = on; }

  // Null while a new derive is being defined.
  ZmoRef<QoxDerivedPart> GetDP() const;
  TvxDerCompMultiNode* GetPrimaryNode() const;
  TvxDerivedCompSrcKey* GetPrimarySrcKey() const;
  TvxDerivedFolderSrcKey* GetFolder(FolderType type) const;
  TvxDerFolderMultiNode* GetFolderNode(FolderType type) const;
  TvxDerivedObjSrcKey* FindSrcKeyOf(const ZmoRef<>& object,
                                    FolderType type = FolderType::kNone) const;

  bool ApplyDV(const std::wstring& name, bool all_objects) override;
  // Excludes what a distorting transform cannot carry.
  bool PreSynchronize() override;

 protected:
  bool OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) override;
  bool OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) override;
  bool OnInitializeStates() override;
  ZmoRef<QoxDerivedCopier> OnBuildCopier(const ZmoRef<QoxDerivedTransformConstraint>& constraint,
                                         const ZmoRef<QoxTransform>& transform,
                                         QoxNodeSet& nodes) override;

  // Makes the node of the source part, and this root's source key.
  virtual std::unique_ptr<TvxDerCompMultiNode> OnCreatePrimaryNode(
      std::unique_ptr<HlxDerivedSrcKey>& root_key) const;

 private:
  bool sync_sheet_metal_styles_ = false;
  bool sync_material_ = false;
  bool sync_view_data_ = false;
};
