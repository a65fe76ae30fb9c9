// Building and synchronizing the two branches of a derived assembly's tree. Design views,
// positional representations and levels of detail are in assembly_representations.cpp.
#include "module/derive/shrinkwrap/assembly_root_node.h"

#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/occurrences/kept_names_index.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/representations/positional_rep.h"
#include "platform/services/shrink_wrap_util.h"

// The exclusions only store the reference they get, so they can be given a root that is still
// under construction.
TvxRootDANode::TvxRootDANode()
    : TvxShrinkwrapExclusions(*this),
      TvxShrinkwrapFeatures(static_cast<TvxRootDABaseNode&>(*this)) {}

// Relies on the body branch being the first child, as BuildStructure adds it. Null when there are
// no children or the first is of another type.
TvxBodyOccMultiNode* TvxRootDANode::GetPrimaryFolder() const {
  return GetChildCount() > 0 ? dynamic_cast<TvxBodyOccMultiNode*>(GetChildren()[0].get()) : nullptr;
}

TvxBodyOccSrcKey* TvxRootDANode::GetPrimaryBodyKey() const {
  const TvxBodyOccMultiNode* bodies = GetPrimaryFolder();
  return bodies ? bodies->GetOccKey() : nullptr;
}

// Null when there is no body branch or the path is not found in it, so callers must test the
// result.
TvxBodyOccMultiNode* TvxRootDANode::FindBodyNode(const QoxPassiveOccPath& path) const {
  const TvxBodyOccSrcKey* top = GetPrimaryBodyKey();
  const TvxDerivedCompSrcKey* key = top ? top->FindCompKeyOf(path) : nullptr;
  return key ? dynamic_cast<TvxBodyOccMultiNode*>(key->GetParent()) : nullptr;
}

bool TvxRootDANode::BuildStructure() {
  const auto source = GetSrcRoot();
  if (!ZmoIs<QoxAssembly>(source)) return false;
  // An empty name means that none was chosen yet; the one current in the source is then fixed
  // before the branches are made.
  if (positional_rep_.empty()) positional_rep_ = QoxPositionalRep::CurrentName(source);
  const auto add_branch = [&](std::unique_ptr<TvxDerCompMultiNode> node) {
    node->SetName(GetName());
    TvxDerCompMultiNode* branch = TvxDerCompMultiNode::AddTo(*this, std::move(node), source, {});
    return branch && branch->Setup();
  };
  // The order matters: GetPrimaryFolder takes the first child as the body branch. If that branch
  // fails, the second is not added.
  return add_branch(std::make_unique<TvxBodyOccMultiNode>()) &&
         add_branch(std::make_unique<TvxOtherOccMultiNode>());
}

bool TvxRootDANode::OnInitializeStates() {
  // Without a collector there are no stored states to go back to, so the defaults are set: bodies
  // joined and kuplets derived.
  if (!GetDerivedCollector() && IsInitialized()) {
    {
      // The inner block ends this temporary permission before ApplyDV grants its own, which is to
      // last.
      const TvxAllowNonShared allow(*this);
      GetPrimaryFolder()->SetState(DerivedState::kJoin);
      const TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
      if (auto* kuplets = others ? others->GetFolderNode(FolderType::kKuplets) : nullptr)
        kuplets->SetState(DerivedState::kDerived);
    }
    // In a shrinkwrap the design view is applied to the bodies alone.
    ApplyDV(GetDV(), !is_shrinkwrap_);
  }
  return TvxRootDerCompNode::OnInitializeStates();
}

bool TvxRootDANode::OnPostInitialize() {
  // The occurrences are placed and the view's visibility recorded before the service reopens a
  // stored shrinkwrap.
  if (!ApplyPR(kWithDesignView)) return false;
  if (auto* service = SvxShrinkWrapUtil::Get(); service && is_shrinkwrap_ && GetDerivedCollector())
    service->Reopen(*this);
  return TvxRootDerCompNode::OnPostInitialize();
}

bool TvxRootDANode::MergePrimaryTrees() {
  TvxOtherOccMultiNode* others = GetPrimaryOthersFolder();
  // After a merge the second branch is gone, so a repeated call ends here and succeeds.
  if (!GetPrimaryFolder() || !others) return true;
  if (!GetPrimaryFolder()->MergeNodeFrom(*others)) return false;
  // Removed only once its content has been merged; a failed merge leaves both branches standing.
  RemoveNode(others);
  return true;
}

bool TvxRootDANode::PreSynchronize() {
  // Must come first, since Synchronize reads everything from the entity of the body branch.
  if (!MergePrimaryTrees()) return false;
  if (const auto link = GetCompDef() ? GetCompDef()->GetNlxInstance() : nullptr) {
    link->SetRefdPositionalRep(positional_rep_);
    link->SetLevelOfDetail(level_of_detail_);
  }
  return TvxRootDerCompNode::PreSynchronize();
}

// Both branches read the one entity that they were merged into. Reading it changes no body, so
// the occurrences find the names they keep in one index of the body they share.
bool TvxRootDANode::Synchronize(const ZmoRef<QoxBaseDerivedEnt>&) {
  const auto ent = GetEntOf(GetPrimaryFolder());
  if (!ent) return true;
  // Lives for the whole loop, so that both branches share the index.
  const TvxKeptNamesIndex::Scope names_to_keep;
  for (const Child& branch : GetChildren())
    if (!branch->Synchronize(ent)) return false;
  // Waits until all branches are read, since the states of the root depend on what lies below it.
  UpdtNodeState(kHlxReopening);
  return true;
}

bool TvxRootDANode::OnCanDeriveNonSharedNodeStateChange(const HlxBaseDerivedNode* leaf) const {
  // The one kind of leaf refused here is that of an occurrence's bodies.
  return !leaf->GetKeyAs<TvxBodyOccFeatSrcKey>();
}
