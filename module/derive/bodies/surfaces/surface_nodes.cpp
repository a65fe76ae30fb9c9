#include "module/derive/bodies/surfaces/surface_nodes.h"

#include "module/derive/bodies/surfaces/composite_key_builder.h"
#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/derive/tree/component/comp_node.h"

bool TvxDerSurfaceBodyFolderMultiNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto surface = ZmoCast<QoxSurfaceBodyKeyBuilder>(ent.Peek()->GetSrcInfo());
  if (const TvxDerCompMultiNode* component = surface ? GetCompNode() : nullptr) {
    const auto* key = component->GetCompKey()->FindSrcKeyOf(surface.Peek()->GetSrcNode());
    if (dynamic_cast<const TvxBodySrcKey*>(key) && !dynamic_cast<const TvxSurfaceBodySrcKey*>(key))
      return true;
  }
  return TvxDerFolderMultiNode::OnCreateChildren(ent);
}

bool TvxSurfaceBodySrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                    const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxSurfaceBodyKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}

bool TvxCompositeSurfaceSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                                         const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  key_builder = Zmo::New<QoxCompositeSurfaceKeyBuilder>(ent, ent);
  return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
}
