/*
 * Mirrors the source's assembly structure as definition nodes and fills each with folders for what
 * its component can give. Initialize adds a child node for each sub-instance that is not local.
 * Setup runs later, on demand from Synchronize, and completes the folders; the component's kind
 * and migration mode decide which folders OnBuildFolders ensures.
 */
#include "module/derive/documents/assembly/other_occ_node.h"

#include <algorithm>

#include "module/derive/tree/object/obj_src_key.h"
#include "module/derive/tree/root/root_node.h"
#include "platform/derive/nodes/node_iterator.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/services/export.h"

namespace {

using enum FolderType;

constexpr FolderType kFoldersOfAnAssembly[] = {kSketches, kWorkGeometry};
constexpr FolderType kFoldersOfAPart[] = {
    kSurfaceBodies, kSketches, k3dSketches, kCompositeFeatures, kBlocks, kWorkGeometry, kKuplets};

// A leaf without a TvxDerivedObjSrcKey never counts, whatever its state.
bool IsDerivedButNotShared(const HlxBaseDerivedNode* leaf) {
  const auto* key = leaf->GetKeyAs<TvxDerivedObjSrcKey>();
  return key && leaf->GetState() == DerivedState::kDerived && !key->IsShared();
}

// Spent means hidden, not exported and followed by a feature that uses it. Without an export
// service nothing counts as shared, so the last test alone decides for a hidden sketch.
bool IsSpentSketch(const ZmoRef<QoxNode>& object) {
  const FolderType type = FolderTypeOf(object, Classify::kQuick);
  if ((type != kSketches && type != k3dSketches) || object.Peek()->IsVisible()) return false;
  const SvxExport* exports = SvxExport::Get();
  return !(exports && exports->IsShared(object)) &&
         object.Peek()->GetFragment().Peek()->GetFirstTypeSuccessor<QoxFeature>(object);
}

}  // namespace

bool TvxOtherOccMultiNode::HasDerivedNonSharedItem() const {
  return std::ranges::any_of(GetChildren(), [](const Child& child) {
    // An excluded child is skipped with all that lies below it, even if leaves there still say
    // derived.
    if (child->IsExcluded() || !child->AsMulti()) return false;
    // Occurrence children answer for themselves by recursion; other children, such as folders, are
    // flattened to their leaves.
    if (const auto* occurrence = dynamic_cast<const TvxOtherOccMultiNode*>(child.get()))
      return occurrence->HasDerivedNonSharedItem();
    std::vector<HlxBaseDerivedNode*> leaves;
    child->AsMulti()->GetAllLeafs(leaves);
    return std::ranges::any_of(leaves, IsDerivedButNotShared);
  });
}

bool TvxOtherOccMultiNode::Initialize(const ZmoRef<QoxComponent>& component,
                                      const QoxPassiveOccPath& path) {
  return TvxDerCompMultiNode::Initialize(component, path) && OnInitChildren(component, path);
}

bool TvxOtherOccMultiNode::OnInitChildren(const ZmoRef<QoxComponent>&,
                                          const QoxPassiveOccPath& path) {
  for (const auto& instance : GetSubInstances()) {
    if (instance.Peek()->IsLocal()) continue;
    auto node = std::make_unique<TvxOtherOccMultiNode>();
    node->SetName(instance.Peek()->GetName());
    if (!AddTo(*this, std::move(node), instance.Peek()->GetComponent(),
               path.Child(instance.Peek()->GetNodeId())))
      return false;
  }
  return true;
}

bool TvxOtherOccMultiNode::OnGetDerivableEnts(QoxNodes& objects) const {
  if (!TvxDerCompMultiNode::OnGetDerivableEnts(objects)) return false;
  // Runs after the base class has filled the list, since it can only remove what is already there.
  std::erase_if(objects, IsSpentSketch);
  return true;
}

// Derives of earlier releases may hold anything anywhere, so an upgrade gets every folder.
void TvxOtherOccMultiNode::OnBuildFolders(const QoxNodes* objects) {
  const bool is_migrating = GetDerCompRoot() && GetDerCompRoot()->IsMigrationMode();
  const bool has_part_folders = is_migrating || !GetCompKey()->IsAssembly();
  if (has_part_folders) {
    for (const FolderType type : kFoldersOfAPart) EnsureFolder(type);
    EnsureFolder(kBlocks)->SetLocked(true);
  } else {
    for (const FolderType type : kFoldersOfAnAssembly) EnsureFolder(type);
  }
  // A top-level assembly needs this added because its own folder list lacks kKuplets; the list for
  // parts already has it.
  if (is_migrating || (IsTopLevel() && !has_part_folders)) EnsureFolder(kKuplets);
  // An assembly passes null here, so objects are handed on only where the part folders exist.
  EnsureParameterFolders(has_part_folders ? objects : nullptr);
}

bool TvxOtherOccMultiNode::Setup() {
  // Makes repeated calls cheap and keeps the defaults below from overwriting states that were
  // changed after the first setup.
  if (IsSetUp()) return true;
  if (!TvxDerCompMultiNode::Setup()) return false;
  for (const Child& folder : GetChildren(HlxKeyGroup::kFolder))
    if (!folder->OnPostInitialize()) return false;

  // A root with a derived collector belongs to an existing derive, whose parameter states must not
  // be reset to the defaults.
  if (GetRootNode() && GetRootNode()->GetDerivedCollector()) return true;
  for (HlxBaseDerivedNodeIterator it(GetFolderNode(kParameters)); !it.IsDone(); ++it)
    if (const auto* key = it.GetNode()->GetKeyAs<TvxDerivedObjSrcKey>(); key && key->IsShared())
      it.GetNode()->SetState(DerivedState::kDerived);
  return true;
}

bool TvxOtherOccMultiNode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  // An excluded or null entity does not force the setup, so the folders of such an occurrence stay
  // unfilled. A failed setup stops the synchronize before the base class sees the entity.
  if (ent && ent.Peek()->GetState() != DerivedState::kExcluded && !Setup()) return false;
  return TvxDerCompMultiNode::Synchronize(ent);
}
