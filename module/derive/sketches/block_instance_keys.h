// Block instances in a derive. The sketch's key builder makes the derived instance with the rest
// of the sketch; this key builder binds to it, has its definition derived, and shows it under the
// derived sketch with the instances nested in it.
#pragma once

#include "module/derive/sketches/sketch2d_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"

class QoxRigidSetInstance2;

class QoxSBInstanceKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxSBInstanceKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxSBInstanceKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  // Shows each instance nested in the instance's definition under it, once, at any depth.
  static void AppendNestedInstanceBrowserChildren(const ZmoRef<QoxRigidSetInstance2>& instance);

  bool OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) override;
  bool OnDestroy() override;
  bool StandsUnderCollector() const override { return false; }

 protected:
  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnGetNewBrowserParent(const ZmoRef<QoxNode>& node, ZmoRef<QoxNode>& parent,
                             QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnUpdateBrowser(bool built) override;
  bool OnCanVerifySharedState(const ZmoRef<QoxNode>& source,
                              QoxComputeContext* context) const override;
  DependentRole OnIsInUse(const ZmoRef<QoxNode>& node) const override;

 private:
  QoxSBInstanceKeyBuilder() = default;
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
  ZmoRef<QoxSketch2dKeyBuilder> SketchKey() const {
    return FindParentKeyBuilder<QoxSketch2dKeyBuilder>();
  }
};

class TvxSBInstanceSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

  FolderType GetFolderType() const override { return FolderType::kSketchBlockInstances; }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
