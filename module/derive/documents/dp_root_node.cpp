/*
 * Builds and edits the definition tree of a derived part. A new derive starts from a path: the
 * source key and primary node are made, default states are set and the design view is applied over
 * them. An existing derive starts from its collector and keeps its states from the base class.
 * Before synchronizing, folders that need true shape may be excluded, and OnBuildCopier makes the
 * part and its copier in the target. Most lookups go through the primary node and give null while
 * there is none.
 */
#include "module/derive/documents/derived_part.h"
#include "module/derive/documents/dp_root_key_builder.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/source_design_view.h"
#include "platform/model/documents/part.h"

namespace {

using enum FolderType;

// What would not keep its kind under a transform that distorts.
constexpr FolderType kFoldersThatNeedTrueShape[] = {kSketches, k3dSketches, kWorkGeometry, kBlocks,
                                                    kCompositeFeatures};

}  // namespace

bool TvxDPRootSrcKey::OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                               const ZmoRef<QoxBaseDerivedEnt>& ent) const {
  // A key builder that the caller already supplies is kept; only an empty reference gets the
  // derived-part one.
  if (!key_builder) key_builder = Zmo::New<QoxDPRootKeyBuilder>(ent, ent);
  return TvxDerCompRootSrcKey::OnCreate(key_builder, ent);
}

ZmoRef<QoxDerivedPart> TvxRootDPNode::GetDP() const {
  return ZmoCast<QoxDerivedPart>(GetDerivedCollector());
}

// The primary is the first child. Null comes back both for a root without children and for a first
// child of another type, and the lookups below pass that null on.
TvxDerCompMultiNode* TvxRootDPNode::GetPrimaryNode() const {
  return GetChildCount() ? dynamic_cast<TvxDerCompMultiNode*>(GetChildren().front().get())
                         : nullptr;
}

TvxDerivedCompSrcKey* TvxRootDPNode::GetPrimarySrcKey() const {
  const TvxDerCompMultiNode* primary = GetPrimaryNode();
  return primary ? primary->GetCompKey() : nullptr;
}

TvxDerivedFolderSrcKey* TvxRootDPNode::GetFolder(FolderType type) const {
  const TvxDerivedCompSrcKey* primary = GetPrimarySrcKey();
  return primary ? primary->FindFolderKey(type) : nullptr;
}

TvxDerFolderMultiNode* TvxRootDPNode::GetFolderNode(FolderType type) const {
  const TvxDerCompMultiNode* primary = GetPrimaryNode();
  return primary ? primary->GetFolderNode(type) : nullptr;
}

TvxDerivedObjSrcKey* TvxRootDPNode::FindSrcKeyOf(const ZmoRef<>& object, FolderType type) const {
  const TvxDerivedCompSrcKey* primary = GetPrimarySrcKey();
  return primary ? primary->FindSrcKeyOf(object, type) : nullptr;
}

// Fills in two results: the node is returned, and the root's source key goes out through the
// argument. An override has to set both, as OnInitialize hands the key straight to SetSrcInfo.
std::unique_ptr<TvxDerCompMultiNode> TvxRootDPNode::OnCreatePrimaryNode(
    std::unique_ptr<HlxDerivedSrcKey>& root_key) const {
  root_key = std::make_unique<TvxDPRootSrcKey>();
  return std::make_unique<TvxDerCompMultiNode>();
}

// For a new derive. The base class must run first, because it provides the source root that is
// then checked to be a part.
bool TvxRootDPNode::OnInitialize(const std::wstring& path, const ZmoRef<QoxFragment>& target) {
  if (!TvxRootDerCompNode::OnInitialize(path, target) || !ZmoIs<QoxPart>(GetSrcRoot()))
    return false;
  std::unique_ptr<HlxDerivedSrcKey> root_key;
  auto node = OnCreatePrimaryNode(root_key);
  if (!node) return false;
  SetSrcInfo(std::move(root_key));
  node->SetName(GetName());
  auto* primary = TvxDerCompMultiNode::AddTo(*this, std::move(node), GetSrcRoot(), {});
  return primary && primary->Setup();
}

// For an existing derive. It fails before changing anything if the collector is no derived part or
// has no copier. The style option is noted in the key builder here, at the start of the edit, so
// that the final compute can tell whether it was switched.
bool TvxRootDPNode::OnInitialize(const ZmoRef<QoxDerivedCollector>& collector) {
  const auto part = ZmoCast<QoxDerivedPart>(collector);
  const auto copier = part ? part.Peek()->GetDerivedPartCopier() : nullptr;
  if (!copier) return false;
  sync_sheet_metal_styles_ = part.Peek()->IsSyncSheetMetalStyles();
  if (const auto& root_ent = copier.Peek()->GetRootEnt()) {
    if (const auto root_key = ZmoCast<QoxDPRootKeyBuilder>(root_ent.Peek()->GetSrcInfo()))
      root_key->InitSheetMetalStylesLinkedState();
  }
  return TvxRootDerCompNode::OnInitialize(collector);
}

bool TvxRootDPNode::OnInitializeStates() {
  // Only a new derive gets defaults; one that has a collector goes straight to the base class.
  if (!GetDerivedCollector()) {
    SetState(DerivedState::kDerived);
    {
      const TvxAllowNonShared allow(*this);
      // A lone solid body is derived by default. With two or more, the folder's state is not set
      // here, and only the design view below may change the nodes.
      if (auto* bodies = GetFolderNode(kSolidBodies); bodies && bodies->GetChildCount() == 1)
        bodies->SetState(DerivedState::kDerived);
      if (auto* punches = GetFolderNode(kPunches)) punches->SetState(DerivedState::kDerived);
    }
    // Applied last, so the view can overrule the defaults just set.
    ApplyDV(GetDV(), true);
  }
  return TvxRootDerCompNode::OnInitializeStates();
}

bool TvxRootDPNode::ApplyDV(const std::wstring& name, bool) {
  // Stored before the source is checked, so the name is kept even when this returns false.
  StoreDV(name);
  const auto source = GetSrcRoot();
  if (!source) return false;
  const std::wstring view = GetDVName();

  const TvxAllowNonShared allow(*this);
  for (TvxDerCompNodeSkipSubOccIterator it(GetPrimaryNode(), true); !it.IsDone(); ++it) {
    const auto* key = it.GetNode()->GetKeyAs<TvxDerivedObjSrcKey>();
    // For folders that do not follow the design view the object stays null, and the view is then
    // asked without one.
    const auto object =
        key && FollowsDesignView(key->GetFolderType()) ? key->GetSrcNode() : nullptr;
    const std::optional<bool> shown = TvxSourceDesignView::Shows(source, view, {}, object);
    // An empty answer equals neither true nor false, so such a node keeps its state. A shown node
    // (true) that is excluded (true) becomes derived; a hidden one (false) that is not excluded
    // (false) becomes excluded. In the other two cases the state already agrees and is not set
    // again.
    if (shown == it.GetNode()->IsExcluded())
      it.GetNode()->SetState(*shown ? DerivedState::kDerived : DerivedState::kExcluded);
  }
  return true;
}

bool TvxRootDPNode::PreSynchronize() {
  if (!IsMigrationMode() && MayHaveDistortingTransform()) {
    const bool was_associative = IsAssocDV();
    // The associative flag is off only while the folders are excluded, and gets its earlier value
    // back before the base class runs. An early return added in between would leave it off.
    SetAssocDV(false, kStoreOnly);
    for (const FolderType type : kFoldersThatNeedTrueShape)
      if (auto* folder = GetFolderNode(type)) folder->SetState(DerivedState::kExcluded);
    SetAssocDV(was_associative, kStoreOnly);
  }
  return TvxRootDerCompNode::PreSynchronize();
}

ZmoRef<QoxDerivedCopier> TvxRootDPNode::OnBuildCopier(
    const ZmoRef<QoxDerivedTransformConstraint>& constraint, const ZmoRef<QoxTransform>& transform,
    QoxNodeSet& nodes) {
  const ZmoRef<QoxFragment>& fragment = GetTrgFragment();
  const auto target = GetTrgPart();
  // Checked before anything is created, so a missing target part leaves no stray objects in the
  // fragment.
  if (!target) return {};
  // The part comes first because the copier takes it as an argument; SetDerivedCopier then closes
  // the circle. Both are added to `nodes` for the caller.
  const auto part = Zmo::New<QoxDerivedPart>(fragment, fragment, GetSourceDisplayName());
  target->Insert(part);
  nodes.Add(part);
  const auto copier =
      Zmo::New<QoxDerivedPartCopier>(fragment, fragment, GetCompDef(), transform, part, constraint);
  part->SetDerivedCopier(copier);
  nodes.Add(copier);
  return copier;
}
