// A derived part: its browser node, the copier that keeps it in line with its source, and the root
// of its definition tree. They hold each other, and are one unit.
#pragma once

#include <memory>
#include <string>

#include "module/derive/documents/derived_part_holder.h"
#include "module/derive/tree/component/comp_node.h"
#include "module/derive/tree/folder_type.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/parameters/real.h"

class QoxDerivedCompKeyBuilder;
class QoxDerivedFolderKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxDerivedPartCopier;
class QoxDPRearchPacket;
class TvxRootDPNode;

// The browser node of a derived part: what the derive made stands under it.
class QoxDerivedPart : public QoxDerivedCollector {
  ZMO_CLASS(QoxDerivedPart, QoxDerivedCollector);

 public:
  QoxDerivedPart(const ZmoRef<QoxFragment>& fragment, std::wstring label);

  static constexpr uint32_t GetObjectType() { return 0x500A700; }
  ZmoRef<QoxDerivedPartCopier> GetDerivedPartCopier() const;
  // The key builder of the source part; null without a copier.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;

  // The user suppresses its features or its link, and it follows them.
  bool CanBeSuppressed() const override { return false; }

  // What the derive has made of each kind.
  QoxReals GetParameters() const;
  QoxNodes GetSketches() const;
  void GetSketches(QoxNodes& sketches) const override;
  QoxNodes GetSketches3d() const;

  bool IsSyncSheetMetalStyles() const { return Has(CollectorFlag::kSyncSheetMetalStyles); }
  void SetSyncSheetMetalStyles(bool on) { Set(CollectorFlag::kSyncSheetMetalStyles, on); }

  // Sick, with an error that names them, when solid features of the derive have failed.
  WyxResult Compute(QoxComputeContext* context) override;
  void OnClearSharedStateSetup() override;

 protected:
  QoxDerivedPart() = default;

 private:
  // Revision 7 stores nothing of its own; the older ones are read in older_derived_part.cpp.
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  void ReadOlderLayout(ZmoFields& f);

  WyxResult ReportFailedFeatures();
};

// The browser folder that documents of some releases have around the features of a derived body.
// The bodies implement it; the copier marks it sick when one of those features is diagnosed.
class TvxDiagnosedBodyFolder {
 protected:
  ~TvxDiagnosedBodyFolder() = default;
};

// Keeps a derived part in line with its source: it holds the tree of key builders, and knows which
// object was derived from which.
class QoxDerivedPartCopier : public QoxDerivedCopier, public TvxDerivedPartHolder {
  ZMO_CLASS(QoxDerivedPartCopier, QoxDerivedCopier);

 public:
  QoxDerivedPartCopier(const ZmoRef<QoxFragment>& fragment,
                       const ZmoRef<QoxComponentDef>& definition,
                       const ZmoRef<QoxTransform>& transform, const ZmoRef<QoxDerivedPart>& part,
                       const ZmoRef<QoxDerivedTransformConstraint>& constraint);

  ZmoRef<QoxDerivedPart> GetDerivedPart() const override;
  // The key builder of the source part, through which the two lookups below go.
  ZmoRef<QoxDerivedCompKeyBuilder> GetPrimaryKey() const;
  ZmoRef<QoxDerivedFolderKeyBuilder> FindFolderKey(FolderType type) const;
  // The key builder that has the object as its source or as its target.
  ZmoRef<QoxDerivedObjKeyBuilder> FindSrcKeyOf(const ZmoRef<>& object) const;

  bool GetDerivedObj(const ZmoRef<>& source, ZmoRef<>& derived) const override;
  // Those of its tree and, until a copier of the earlier architecture is rebuilt, the objects
  // that its maps name, which it made.
  void GetDependents(QoxDependencies& dependents) const override;
  // Finds nothing while the link is broken or suppressed.
  bool GetSourceObj(const ZmoRef<>& derived, ZmoRef<>& source) const override;

  // Marks it as one to compute again, and has the next recompute do so.
  void SetComputeAgainFlag();

  bool Synchronize(HlxRootDerivedNode& root, QoxNodeSet& nodes) override;
  WyxResult Compute(QoxComputeContext* context) override;
  bool OnProcessDiagnoses(const QoxDerivedObjDiagnosisVec& diagnoses) override;

 protected:
  QoxDerivedPartCopier() = default;

  std::unique_ptr<HlxRootDerivedNode> OnGetRootNode() const override;

 private:
  static constexpr uint32_t kComputeAgainFlag = 0x8000000;

  // Revisions 18 to 21 store nothing of their own, and the older ones what the earlier
  // architecture held beside its key builders: older_copier.cpp reads them.
  void Fields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  void ReadOlderLayout(ZmoFields& f);

  void TakeOptions(const TvxRootDPNode& root);
  void DropDerivedBodies();
};

// The root of a derived part's definition tree. Its one child is the node of the source part.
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

  // Gives a copier of the earlier architecture, whose maps are in `packet`, the tree of today:
  // the objects that the maps name are derived, and each keeps its node as the target of its new
  // key builder. True when it is migrated, or has no derived part; a copier whose source has no
  // definition has its link broken. Computes nothing.
  virtual bool MigrateFrom(ZmoRef<QoxDerivedPartCopier> copier, QoxDPRearchPacket* packet);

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
  void TakeTransformOf(QoxDerivedPartCopier& copier, const QoxDerivedPart& part);
  void TakeOptionsOf(const QoxDerivedPart& part, const QoxDPRearchPacket& packet);
  // The source part's node, its folders, and a derived leaf for each object that the maps name.
  bool BuildRecordedTree(const QoxDPRearchPacket& packet);

  bool sync_sheet_metal_styles_ = false;
  bool sync_material_ = false;
  bool sync_view_data_ = false;
};
