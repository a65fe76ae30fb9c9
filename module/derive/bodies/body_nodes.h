// The solid bodies in the definition tree: their folder, and the source keys of both.
#pragma once

#include "module/derive/tree/folder/folder_node.h"
#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"

class QoxBodyKeyBuilder;

class TvxDerBodyFolderMultiNode : public TvxDerFolderMultiNode {
 public:
  using TvxDerFolderMultiNode::Synchronize;
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;

 protected:
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
  // Follows a source body to the bodies that took it in, and has those derived.
  bool HandleMSBOperation(const ZmoRef<QoxBodyKeyBuilder>& key_builder);
};

class TvxDerivedBodyFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedBodyFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kSolidBodies) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxBodySrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

  // A surface feature stands for its body.
  bool HasObj(const ZmoRef<>& object, DerivedSide side) const override;
  // The key of a surface body rather than of a solid.
  virtual bool IsOfSurface() const { return false; }

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};
