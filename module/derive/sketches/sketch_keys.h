// Sketches in the definition tree: their source keys, and the folder of the planar ones.
#pragma once

#include "module/derive/tree/folder/folder_node.h"
#include "module/derive/tree/object/obj_src_key.h"

class TvxSketch2dSrcKey : public TvxDerivedObjSrcKey {
 public:
  using TvxDerivedObjSrcKey::TvxDerivedObjSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

class TvxSketch3dSrcKey : public TvxSketch2dSrcKey {
 public:
  using TvxSketch2dSrcKey::TvxSketch2dSrcKey;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;
};

// The block instances of a sketch stand under its node, and are listed apart.
class TvxDerSketch2dFolderMultiNode : public TvxDerFolderMultiNode {
 public:
  void GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const override;
  void GetAllSBInstanceLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const;

 private:
  std::vector<HlxBaseDerivedNode*> LeavesOfBothKinds() const;
};
