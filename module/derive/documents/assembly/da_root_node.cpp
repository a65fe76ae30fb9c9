// Opening, building and synchronizing the tree. Design views, positional representations and levels
// of detail are in da_representations.cpp.
#include "module/derive/documents/assembly/da_root_node.h"

#include "module/derive/documents/assembly/da_root_key_builder.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/derived_assembly_copier.h"
#include "module/derive/documents/assembly/invalid_node_refs.h"
#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/resources/message_ids.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/model/representations/positional_rep.h"
#include "platform/model/units/unit_manager.h"
#include "platform/services/shrink_wrap_util.h"

namespace {

constexpr char kSource[] = "Derived/Tree";

// On a derive that an upgrade left following a design view which it was not made with.
constexpr uint32_t kDesignViewUnconfirmedFlag = 0x800000;

constexpr double kDefaultSizeRatio = 0.01;
constexpr double kDefaultLimit = 10;
constexpr double kAnyPerimeter = 999999;
constexpr struct {
  QoxLengthUnit unit;
  double min_hole_perimeter;
} kHoleLimitsByUnit[] = {{QoxLengthUnit::kMillimeter, 10}, {QoxLengthUnit::kInch, 1}};

template <typename Node>
Node* BranchAt(const HlxMultiDerivedNode& root, size_t place) {
  return place < root.GetChildCount() ? dynamic_cast<Node*>(root.GetChildren()[place].get())
                                      : nullptr;
}

}  // namespace

bool TvxDARootSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                               const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  if (!key_builder) key_builder = Zmo::New<QoxDARootKeyBuilder>(ent, ent);
  return TvxDerCompRootSrcKey::OnCreate(key_builder, ent);
}

TvxRootDANode::TvxRootDANode() : TvxShrinkwrapExclusions(*this), TvxShrinkwrapFeatures(*this) {
  shrinkwrap_.Set(ShrinkwrapFlag::kRemoveWholePartOnly, true);
  shrinkwrap_.Set(ShrinkwrapFlag::kIgnoreSurfForVis, true);
  shrinkwrap_.small_part_size_ratio = kDefaultSizeRatio;
  shrinkwrap_.max_hole_perimeter = shrinkwrap_.max_cut_loop_perimeter = kDefaultLimit;
  shrinkwrap_.max_fillet_radius = shrinkwrap_.max_chamfer_distance = kDefaultLimit;
}

ZmoRef<QoxDerivedAssembly> TvxRootDANode::GetDA() const {
  return ZmoCast<QoxDerivedAssembly>(GetDerivedCollector());
}

TvxBodyOccMultiNode* TvxRootDANode::GetPrimaryFolder() const {
  return BranchAt<TvxBodyOccMultiNode>(*this, 0);
}

TvxBodyOccSrcKey* TvxRootDANode::GetPrimaryBodyKey() const {
  const TvxBodyOccMultiNode* bodies = GetPrimaryFolder();
  return bodies ? bodies->GetOccKey() : nullptr;
}

TvxOtherOccMultiNode* TvxRootDANode::GetPrimaryOthersFolder() const {
  return BranchAt<TvxOtherOccMultiNode>(*this, 1);
}

TvxDerivedCompSrcKey* TvxRootDANode::GetPrimaryOthersKey() const {
  const TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
  return others ? others->GetCompKey() : nullptr;
}

TvxBodyOccMultiNode* TvxRootDANode::FindBodyNode(const QoxPassiveOccPath& path) const {
  const TvxBodyOccSrcKey* top = GetPrimaryBodyKey();
  const TvxDerivedCompSrcKey* key = top ? top->FindCompKeyOf(path) : nullptr;
  return key ? dynamic_cast<TvxBodyOccMultiNode*>(key->GetParent()) : nullptr;
}

QoxUnitComplex TvxRootDANode::GetDistanceUnit() const {
  return kQoxDistance.InstanceAllDefaults(QoxUnitManager::UnitsOf(GetTrgFragment()));
}

void TvxRootDANode::AddInvNodeRef(const HlxDerivedSrcKey* key, const ZmoRef<QoxSourceKey>& source) {
  inverse_node_refs_.insert_or_assign(key, source);
}

ZmoRef<QoxSourceKey> TvxRootDANode::GetInvNodeRef(const HlxDerivedSrcKey* key) const {
  const auto entry = inverse_node_refs_.find(key);
  return entry == inverse_node_refs_.end() ? ZmoRef<QoxSourceKey>() : entry->second;
}

void TvxRootDANode::OnObjKeyWithoutId(const HlxDerivedSrcKey& key,
                                      const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder) const {
  const auto source = GetInvNodeRef(&key);
  if (!source || !key_builder) return;
  if (const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(key_builder->GetCopier()))
    copier->GetDAInvalidNodeRefMigr(QoxDerivedAssemblyCopier::kCreate)
        ->AddNodeRef(key_builder, source);
}

void TvxRootDANode::NameAfterSource() {
  SetName(WyxPath::JoinInputPath({WyxPath(GetName()).File(), level_of_detail_}));
}

void TvxRootDANode::TakeHoleLimitsForUnits() {
  const QoxLengthUnit length = QoxUnitManager::UnitsOf(GetTrgFragment()).length;
  for (const auto& [unit, min_hole_perimeter] : kHoleLimitsByUnit) {
    if (unit != length) continue;
    shrinkwrap_.max_hole_perimeter = kAnyPerimeter;
    shrinkwrap_.min_hole_perimeter = min_hole_perimeter;
  }
}

bool TvxRootDANode::BuildStructure() {
  const auto source = GetSrcRoot();
  if (!ZmoIs<QoxAssembly>(source)) return false;
  if (positional_rep_.empty()) positional_rep_ = QoxPositionalRep::CurrentName(source);
  const auto add_branch = [&](std::unique_ptr<TvxDerCompMultiNode> node) {
    node->SetName(GetName());
    TvxDerCompMultiNode* branch = TvxDerCompMultiNode::AddTo(*this, std::move(node), source, {});
    return branch && branch->Setup();
  };
  return add_branch(std::make_unique<TvxBodyOccMultiNode>()) &&
         add_branch(std::make_unique<TvxOtherOccMultiNode>());
}

bool TvxRootDANode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  if (!TvxRootDerCompNode::OnInitialize(path, target)) return false;
  if (!GetDerivedCollector()) level_of_detail_ = WyxPath(path).LevelOfDetail();
  if (!QoxLevelOfDetail::Exists(GetSrcRoot(), level_of_detail_)) {
    return RefuseSource(WyxResult::PostResultN(TvxMessage::kNoSuchLevelOfDetail, kSource,
                                               {GetSourceDisplayName(), level_of_detail_}));
  }
  NameAfterSource();
  if (!is_shrinkwrap_) TakeHoleLimitsForUnits();
  SetSrcInfo(std::make_unique<TvxDARootSrcKey>());
  return BuildStructure();
}

bool TvxRootDANode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const QoxDerivedAssembly* assembly = ZmoCast<QoxDerivedAssembly>(collector).Peek();
  const auto copier = assembly ? assembly->GetDerivedAssemblyCopier() : nullptr;
  const auto link = copier ? copier.Peek()->GetSourceInstance() : nullptr;
  if (!link) return false;
  positional_rep_ = link.Peek()->GetRefdPositionalRep();
  if (!QoxPositionalRep::Exists(link.Peek()->RefdComponent(), positional_rep_))
    positional_rep_ = QoxPositionalRep::DefaultName();
  level_of_detail_ = link.Peek()->GetLevelOfDetail();
  if (!TvxRootDerCompNode::OnInitialize(collector)) return false;

  if (assembly->IsFlagOn(kDesignViewUnconfirmedFlag)) SetAssocDV(false, kStoreOnly);
  shrinkwrap_ = assembly->Shrinkwrap();
  SetPreserveFaces(copier.Peek()->GetPreservedFaces());
  is_shrinkwrap_ = assembly->IsShrinkwrap();
  copy_body_on_join_fail_ = assembly->IsCopyBodyOnJoinFail();
  return true;
}

bool TvxRootDANode::OnInitializeStates() {
  if (!GetDerivedCollector() && IsInitialized()) {
    {
      const TvxAllowNonShared allow(*this);
      GetPrimaryFolder()->SetState(DerivedState::kJoin);
      const TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
      if (auto* kuplets = others ? others->GetFolderNode(FolderType::kKuplets) : nullptr)
        kuplets->SetState(DerivedState::kDerived);
    }
    ApplyDV(GetDV(), !is_shrinkwrap_);
  }
  return TvxRootDerCompNode::OnInitializeStates();
}

bool TvxRootDANode::OnPostInitialize() {
  if (!ApplyPR(kWithDesignView)) return false;
  if (auto* service = SvxShrinkWrapUtil::Get(); service && is_shrinkwrap_ && GetDerivedCollector())
    service->Reopen(*this);
  return TvxRootDerCompNode::OnPostInitialize();
}

bool TvxRootDANode::MergePrimaryTrees() {
  TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
  if (!GetPrimaryFolder() || !others) return true;
  if (!GetPrimaryFolder()->MergeNodeFrom(*others)) return false;
  RemoveNode(others);
  return true;
}

bool TvxRootDANode::PreSynchronize() {
  if (!MergePrimaryTrees()) return false;
  if (const auto link = GetCompDef() ? GetCompDef()->GetNlxInstance() : nullptr) {
    link->SetRefdPositionalRep(positional_rep_);
    link->SetLevelOfDetail(level_of_detail_);
  }
  return TvxRootDerCompNode::PreSynchronize();
}

// Both branches read the one entity that they were merged into.
bool TvxRootDANode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>&) {
  const auto ent = GetEntOf(GetPrimaryFolder());
  if (!ent) return true;
  for (const Child& branch : GetChildren())
    if (!branch->Synchronize(ent)) return false;
  UpdtNodeState(kHlxReopening);
  return true;
}

ZmoRef<QoxDerivedCopier> TvxRootDANode::OnBuildCopier(
    const ZmoRef<QoxDerivedTransformConstraint>& constraint, const ZmoRef<QoxTransform>& transform,
    QoxNodeSet& nodes) {
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  const auto target = GetTrgPart();
  if (!target) return {};
  const auto assembly = Zmo::New<QoxDerivedAssembly>(fragment, fragment, GetSourceDisplayName());
  target->Insert(assembly);
  nodes.Add(assembly);
  const auto copier = Zmo::New<QoxDerivedAssemblyCopier>(fragment, fragment, GetCompDef(), assembly,
                                                         transform, constraint);
  assembly->SetDerivedCopier(copier);
  nodes.Add(copier);
  return copier;
}

bool TvxRootDANode::OnCanDeriveNonSharedNodeStateChange(const HlxBaseDerivedNode* leaf) const {
  return !leaf->GetKeyAs<TvxBodyOccFeatSrcKey>();
}
