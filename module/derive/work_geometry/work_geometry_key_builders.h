// Derived work planes, axes and points: copies that are made once, and then follow the place of
// their source and, with an associative design view, its visibility.
#pragma once

#include "module/derive/tree/folder/folder_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"

class QoxDerivedWorkGeomFolderKeyBuilder : public QoxDerivedFolderKeyBuilder {
  ZMO_CLASS(QoxDerivedWorkGeomFolderKeyBuilder, QoxDerivedFolderKeyBuilder);

 public:
  explicit QoxDerivedWorkGeomFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedFolderKeyBuilder(ent, FolderType::kWorkGeometry) {}

  // Planes, then axes, then points.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;

 private:
  QoxDerivedWorkGeomFolderKeyBuilder() = default;
};

class QoxWorkGeomKeyBuilder : public QoxDerivedObjKeyBuilder {
  ZMO_CLASS(QoxWorkGeomKeyBuilder, QoxDerivedObjKeyBuilder);

 public:
  explicit QoxWorkGeomKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent)
      : QoxDerivedObjKeyBuilder(ent) {}

  // From the coordinates of the source's component to those of the target.
  ZuGeMatrix3d GetPlacement() const;

 protected:
  QoxWorkGeomKeyBuilder() = default;

  bool OnBuildNode(const ZmoRef<QoxNode>& node, const ZmoRef<QoxFragment>& fragment) override;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
  // Has the target drawn as large as the source.
  void FollowExtents(const ZmoRef<QoxNode>& source);

 private:
  void FollowDesignView(const ZmoRef<QoxNode>& source);
};

class QoxWorkPlaneKeyBuilder : public QoxWorkGeomKeyBuilder {
  ZMO_CLASS(QoxWorkPlaneKeyBuilder, QoxWorkGeomKeyBuilder);

 public:
  using QoxWorkGeomKeyBuilder::QoxWorkGeomKeyBuilder;

 protected:
  QoxWorkPlaneKeyBuilder() = default;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
};

class QoxWorkAxisKeyBuilder : public QoxWorkGeomKeyBuilder {
  ZMO_CLASS(QoxWorkAxisKeyBuilder, QoxWorkGeomKeyBuilder);

 public:
  using QoxWorkGeomKeyBuilder::QoxWorkGeomKeyBuilder;

 protected:
  QoxWorkAxisKeyBuilder() = default;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
};

class QoxWorkPointKeyBuilder : public QoxWorkGeomKeyBuilder {
  ZMO_CLASS(QoxWorkPointKeyBuilder, QoxWorkGeomKeyBuilder);

 public:
  using QoxWorkGeomKeyBuilder::QoxWorkGeomKeyBuilder;

 protected:
  QoxWorkPointKeyBuilder() = default;
  bool OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node, bool& built) override;
};
