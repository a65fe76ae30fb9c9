#include "module/derive/bodies/surfaces/surface_nodes.h"

#include "module/derive/bodies/surfaces/surface_key_builder.h"
#include "module/derive/tree/component/comp_node.h"

bool TvxDerSurfaceBodyFolderMultiNode::OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  const auto surface = ZmoCast<QoxSurfaceBodyKeyBuilder>(ent.Peek()->GetSrcInfo());
  if (const TvxDerCompMultiNode* component = surface ? GetCompNode() : nullptr) {
    const auto* key = component->GetCompKey()->FindSrcKeyOf(surface.Peek()->GetSrcNode());
    if (const auto* body = dynamic_cast<const TvxBodySrcKey*>(key); body && !body->IsOfSurface())
      return true;
  }
  return TvxDerFolderMultiNode::OnCreateChildren(ent);
}
