#include "module/derive/composite/composite_nodes.h"

#include "module/derive/composite/composite_entities.h"
#include "module/derive/composite/composite_keys.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"

bool HlxRootCorvaneNode::InitFromCorvaneObject(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto copier = collector ? collector.Peek()->GetDerivedCopier() : nullptr;
  return copier && copier.Peek()->GetRootEnt() && Synchronize(copier.Peek()->GetRootEnt());
}

bool HlxCompositeNode::OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const {
  auto* node = EnsureOfClass<HlxCompositeNode>(clone);
  auto key = node && GetSrcInfo() ? GetSrcInfo()->Clone() : nullptr;
  if (!key) return false;
  node->SetSrcInfo(std::move(key));
  for (const Child& child : GetChildren()) {
    Child twin = child->Clone();
    if (!twin) return false;
    node->AddNode(std::move(twin));
  }
  return HlxMultiDerivedNode::OnClone(clone);
}

bool HlxCompositeNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent,
                                const ZmoRef<QoxMultiDerivedEnt>& parent, HlxCreate) const {
  if (!ent) ent = Zmo::New<QoxCompositeDerivedEnt>(parent);
  return ZmoIs<QoxCompositeDerivedEnt>(ent) &&
         HlxMultiDerivedNode::OnCreate(ent, parent, HlxCreate::kWithChildren);
}

bool HlxCompositeLeafDerivedNode::OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const {
  return EnsureOfClass<HlxCompositeLeafDerivedNode>(clone) && HlxLeafDerivedNode::OnClone(clone);
}

bool HlxCompositeLeafDerivedNode::OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent,
                                           const ZmoRef<QoxMultiDerivedEnt>& parent,
                                           HlxCreate what) const {
  if (!ent) ent = Zmo::New<QoxCompositeLeafDerivedEnt>(parent);
  return ZmoIs<QoxCompositeLeafDerivedEnt>(ent) && HlxLeafDerivedNode::OnCreate(ent, parent, what);
}
