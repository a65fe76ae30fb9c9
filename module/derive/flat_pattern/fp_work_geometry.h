// The work planes, axes and points of a flat pattern, derived with a family member into the member
// part's flat pattern. They are derived as other work geometry is, except that the source is found
// in the source part's flat pattern, the copy is built in the target part's flat pattern and shown
// before its stop node, and the flat-pattern service hears when the folder computes.
#pragma once

#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/work_geometry/work_geometry_key_builders.h"

class QoxFlatPattern;

// The flat pattern of the component, through its part service; null without either.
ZmoRef<QoxFlatPattern> FlatPatternOfComponent(const ZmoRef<QoxComponent>& component);

class QoxDerivedFPWorkGeomFolderKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerivedFPWorkGeomFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerivedFPWorkGeomFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kFPWorkGeometry) {}

  WyxResult OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  WyxResult OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) override;
  // Both answer false while the target part has no flat pattern, which keeps the work geometry
  // from being built elsewhere.
  bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                             ZmoRef<QoxFragment>& fragment) override;
  bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                  ZmoRef<QoxNode>& parent,
                                  QoxBrowserUtil::EInsertionLocationType& location) override;

 private:
  QoxDerivedFPWorkGeomFolderKeyBuilder() = default;
};

class QoxFPWorkAxisKeyBuilder : public QoxWorkAxisKeyBuilder {
  ZMO_CLASS(QoxFPWorkAxisKeyBuilder, QoxWorkAxisKeyBuilder);

 public:
  using QoxWorkAxisKeyBuilder::QoxWorkAxisKeyBuilder;
  ZmoRef<QoxNode> GetSrcNode() const override;

 private:
  QoxFPWorkAxisKeyBuilder() = default;
};

class QoxFPWorkPlaneKeyBuilder : public QoxWorkPlaneKeyBuilder {
  ZMO_CLASS(QoxFPWorkPlaneKeyBuilder, QoxWorkPlaneKeyBuilder);

 public:
  using QoxWorkPlaneKeyBuilder::QoxWorkPlaneKeyBuilder;
  ZmoRef<QoxNode> GetSrcNode() const override;

 private:
  QoxFPWorkPlaneKeyBuilder() = default;
};

class QoxFPWorkPointKeyBuilder : public QoxWorkPointKeyBuilder {
  ZMO_CLASS(QoxFPWorkPointKeyBuilder, QoxWorkPointKeyBuilder);

 public:
  using QoxWorkPointKeyBuilder::QoxWorkPointKeyBuilder;
  ZmoRef<QoxNode> GetSrcNode() const override;

 private:
  QoxFPWorkPointKeyBuilder() = default;
};

class TvxDerivedFPWorkGeomFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedFPWorkGeomFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kFPWorkGeometry) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

// The source key of a work feature of the flat pattern: its node id in the flat pattern's fragment.
template <typename KeyBuilder>
class TvxFPWorkGeomSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

  ZmoRef<QoxNode> GetSrcNode() const override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override {
    key_builder = Zmo::New<KeyBuilder>(ent, ent);
    return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
  }
};

using TvxFPWorkAxisSrcKey = TvxFPWorkGeomSrcKey<QoxFPWorkAxisKeyBuilder>;
using TvxFPWorkPlaneSrcKey = TvxFPWorkGeomSrcKey<QoxFPWorkPlaneKeyBuilder>;
using TvxFPWorkPointSrcKey = TvxFPWorkGeomSrcKey<QoxFPWorkPointKeyBuilder>;
