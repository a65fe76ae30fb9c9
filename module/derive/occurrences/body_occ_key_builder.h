// The stored link from one occurrence of a derived assembly to its collector in the browser. The
// occurrence's state is that of its entity.
#pragma once

#include "module/derive/documents/assembly/occ_data_collector.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/geometry/bbox.h"

class QoxBodyOccFeatKeyBuilder;

class QoxBodyOccKeyBuilder : public QoxDerivedCompKeyBuilder, public TvxOccurrenceKey {
  ZMO_CLASS(QoxBodyOccKeyBuilder, QoxDerivedCompKeyBuilder);

 public:
  explicit QoxBodyOccKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedCompKeyBuilder(ent) {}

  // Null until a compute has found something to put in it.
  const ZmoRef<QoxDerivedOccDataCollector>& GetDataCollector() const override { return collector_; }
  void SetDataCollector(const ZmoRef<QoxDerivedOccDataCollector>& collector) {
    collector_ = collector;
  }
  bool IsExcludedBySW() const { return excluded_by_shrinkwrap_; }
  ZmoRef<QoxBodyOccFeatKeyBuilder> GetBodyOccFeatKey() const;
  // Nothing of the occurrence itself is derived; its own occurrences do not count.
  bool IsEmpty() const;
  // In the coordinates of its own component.
  BBox GetBBox() const;
  bool IsBrowserVisible() const override;

  ObjKey FindSrcKeyOf(const ZmoRef<>& object, FolderType type = FolderType::kNone) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  // Its own objects, then its occurrences in the order of the source.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  DestroyVerdict CanDestroy(const HlxRootDerivedNode* root) const override;
  bool OnDestroy() override;
  bool CanMakeIndependent() const override;
  bool OnMakeIndependent(bool force) override;
  bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                  ZmoRef<QoxNode>& parent,
                                  QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnNotifCanVerifySharedState(const ObjKey& object,
                                   const ZmoRef<QoxNode>& source) const override;

  std::wstring Dump_Name() const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;
  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  QoxBodyOccKeyBuilder() = default;
  // Hands the collector to the copier's deleted nodes.
  void DropCollector();

 private:
  void Fields(ZmoFields& f);
  void UpdateCollector();
  void ArrangeBrowserChildren();

  bool excluded_by_shrinkwrap_ = false;
  ZmoRef<QoxDerivedOccDataCollector> collector_;
};
