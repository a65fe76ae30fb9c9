// The source keys of work planes, axes and points, and of their folder.
#pragma once

#include "module/derive/tree/folder/folder_src_key.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/work_geometry/work_geometry_key_builders.h"

// Pairs the work geometry folder with the key builder that sorts its children.
class TvxDerivedWorkGeomFolderSrcKey : public TvxDerivedFolderSrcKey {
 public:
  TvxDerivedWorkGeomFolderSrcKey() : TvxDerivedFolderSrcKey(FolderType::kWorkGeometry) {}

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override {
    // A builder passed in by a more derived key is kept. The first ent goes to Zmo::New, the
    // second to the constructor.
    if (!key_builder) key_builder = Zmo::New<QoxDerivedWorkGeomFolderKeyBuilder>(ent, ent);
    return TvxDerivedFolderSrcKey::OnCreate(key_builder, ent);
  }
};

// The three keys differ just in the builder they create, so the type is a parameter.
template <typename KeyBuilder>
class TvxWorkGeomSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override {
    // Filled in before the base call, which takes the builder by reference and so receives one of
    // the right type.
    if (!key_builder) key_builder = Zmo::New<KeyBuilder>(ent, ent);
    return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
  }
};

using TvxWorkPlaneSrcKey = TvxWorkGeomSrcKey<QoxWorkPlaneKeyBuilder>;
using TvxWorkAxisSrcKey = TvxWorkGeomSrcKey<QoxWorkAxisKeyBuilder>;
using TvxWorkPointSrcKey = TvxWorkGeomSrcKey<QoxWorkPointKeyBuilder>;
