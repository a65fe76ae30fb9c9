#include "module/derive/composite/composite_entities.h"

#include "module/derive/composite/composite_keys.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/kernel/body.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"

TVQO_DEFINE(QoxCompositeDerivedEnt, "{AD6DD803-FAC6-49F7-9B6A-5936C6F7003E}");
TVQO_DEFINE(QoxCompositeLeafDerivedEnt, "{83DD003F-8ECF-495C-9037-AC2B399E4EC3}");

namespace {

// False when the entity's key builder makes no source key.
bool GiveKey(const QoxBaseDerivedEnt& ent, HlxBaseDerivedNode& node) {
  if (const auto& key_builder = ent.GetSrcInfo())
    node.SetSrcInfo(key_builder.Peek()->Create(&node));
  return node.GetSrcInfo() != nullptr;
}

}  // namespace

WyxResult QoxCompositeDerivedEnt::ComputeBodies() {
  bodies_.clear();
  for (const auto& child : GetChildren()) {
    const auto leaf = ZmoCast<QoxCompositeLeafDerivedEnt>(child);
    if (WyxResult made = leaf ? leaf->ComputeBodies() : WyxResult(); !made.Succeeded()) return made;
  }
  return {};
}

// A leaf that fails here fails again when it computes, which reports it.
bool QoxCompositeDerivedEnt::PostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  if (GetState() == DerivedState::kMixed || GetState() == DerivedState::kDerived)
    (void)ComputeBodies();
  return QoxMultiDerivedEnt::PostSynchronize(node, nodes);
}

bool QoxCompositeDerivedEnt::OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                                      HlxMultiDerivedNode* parent) const {
  auto* composite = EnsureOfClass<HlxCompositeNode>(node);
  if (!composite) return false;
  composite->SetParent(parent);
  if (!GiveKey(*this, *composite)) return false;
  for (const auto& child : GetChildren())
    if (ZmoIs<QoxCompositeLeafDerivedEnt>(child))
      composite->AddNode(child.Peek()->Create(composite));
  return QoxMultiDerivedEnt::OnCreate(node, parent);
}

WyxResult QoxCompositeLeafDerivedEnt::ComputeBodies() {
  body_ = {};
  if (faces_.empty()) return {};
  const ObxBODY owner = obx::get_owner_entity(faces_.front());
  const ObxPartition scratch = ObxScratchPartition::GetScratchPartition();
  return obx::get_all_faces(owner).size() == faces_.size()
             ? obx::copy_body(owner, body_, scratch)
             : obx::make_sheet_from_faces(faces_, body_, scratch);
}

WyxResult QoxCompositeLeafDerivedEnt::Compute(const HlxBaseDerivedNode* node,
                                              QoxComputeContext* context, QoxNodeSet& nodes) {
  if (!GetSrcInfo()) return Wyx::kInputMissing;
  if (node) GetSrcInfo()->Set(node->GetSrcInfo());
  if (WyxResult own = Compute(context, nodes); !own.Succeeded()) return own;
  if (WyxResult made = ComputeBodies(); !made.Succeeded()) return Reported(made);
  if (const auto composite = ZmoCast<QoxCompositeDerivedEnt>(GetParent()))
    composite->GetBodies().push_back(body_);
  return {};
}

bool QoxCompositeLeafDerivedEnt::OnCreate(std::unique_ptr<HlxBaseDerivedNode>& node,
                                          HlxMultiDerivedNode* parent) const {
  auto* leaf = EnsureOfClass<HlxLeafDerivedNode>(node);
  return leaf && GiveKey(*this, *leaf) && QoxLeafDerivedEnt::OnCreate(node, parent);
}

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
