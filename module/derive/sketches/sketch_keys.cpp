/*
 * Makes the key builders of planar and 3-D sketches, and splits the leaves of the planar folder
 * into sketches and block instances. Both lists filter the same leaves by one test, so a leaf
 * lands in exactly one of them.
 */
#include "module/derive/sketches/sketch_keys.h"

#include <algorithm>

#include "module/derive/sketches/sketch3d_key_builder.h"

namespace {

bool IsBlockInstance(const HlxBaseDerivedNode* node) {
  const auto* key = node->GetKeyAs<TvxDerivedObjSrcKey>();
  return key && key->GetFolderType() == FolderType::kSketchBlockInstances;
}

}  // namespace

bool TvxSketch2dSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                 const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxSketch2dKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

bool TvxSketch3dSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                 const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // The call below passes over the direct base, TvxSketch2dSrcKey, whose OnCreate() would replace
  // this builder with a planar one.
  key_builder = Zmo::New<QoxSketch3dKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

std::vector<HlxBaseDerivedNode*> TvxDerSketch2dFolderMultiNode::LeavesOfBothKinds() const {
  std::vector<HlxBaseDerivedNode*> leaves;
  // The class name is needed: a plain call would reach the override below, which calls back here
  // without end.
  TvxDerFolderMultiNode::GetAllLeafs(leaves);
  return leaves;
}

void TvxDerSketch2dFolderMultiNode::GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const {
  std::ranges::remove_copy_if(LeavesOfBothKinds(), std::back_inserter(leaves), IsBlockInstance);
}

void TvxDerSketch2dFolderMultiNode::GetAllSBInstanceLeafs(
    std::vector<HlxBaseDerivedNode*>& leaves) const {
  std::ranges::copy_if(LeavesOfBothKinds(), std::back_inserter(leaves), IsBlockInstance);
}
