// How a derived assembly's tree follows a design view, a positional representation and a level of
// detail of its source.
#include "module/derive/shrinkwrap/assembly_root_node.h"

#include "module/derive/documents/assembly/other_occ_node.h"
#include "module/derive/occurrences/body_occ_node.h"
#include "module/derive/shrinkwrap/shrinkwrap_util.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "platform/derive/entities/base_entity.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/documents/component.h"
#include "platform/model/representations/level_of_detail.h"
#include "platform/model/representations/positional_rep.h"
#include "platform/services/design_view_util.h"

namespace {

using enum DerivedState;

// One design view of the source; false without the service.
class SourceView {
 public:
  // The view's name is copied here, so a view stored in the root later is not seen by this object.
  explicit SourceView(const TvxRootDerCompNode& root)
      : source_(root.GetSrcRoot()), name_(root.GetDVName()) {}

  // Must be tested before Shows or Describe, as both use the service without checking it.
  explicit operator bool() const { return service_ && source_; }
  bool Shows(const QoxPassiveOccPath& path, const ZmoRef<QoxNode>& object = {}) const {
    return service_->IsVisible(source_, path, object, name_);
  }
  // Records in the key how the view shows its occurrence.
  void Describe(TvxBodyOccSrcKey& key) const {
    key.SetVisible(Shows(key.GetSrcPath()));
    if (TvxBodyOccFeatSrcKey* bodies = key.GetBodyOccFeatKey()) {
      auto color = service_->GetColor(source_, key.GetSrcPath(), nullptr, name_);
      bodies->SetCol(std::move(color.name), color.is_override);
    }
  }

 private:
  const SvxDesignViewUtil* service_ = SvxAssemblyDesignViewUtil::Get();
  ZmoRef<QoxComponent> source_;
  std::wstring name_;
};

// A hidden part is marked, so that no simplification brings it back.
void FollowVisibility(TvxBodyOccSrcKey& key) {
  HlxBaseDerivedNode& node = *key.GetParent();
  if (key.IsVisible()) {
    // A visible occurrence is joined again only if neither a shrinkwrap nor a kept choice is what
    // holds it out.
    if (node.IsExcluded() && !key.IsExcludedBySW() && !node.IsKeepState()) node.SetState(kJoin);
    return;
  }
  if (!node.IsExcluded() && !node.IsKeepState()) node.SetState(kExcluded);
  // The mark is set after the state, because the test above skips a node that is already kept. An
  // assembly gets no mark, and a preview compute leaves none behind.
  if (!key.IsAssembly() && !TvxShrinkwrapUtil::IsInPreviewCompute()) node.SetKeepState(true);
}

void FollowViewWithObjects(TvxDerCompMultiNode& occurrence, const SourceView& view) {
  const QoxPassiveOccPath path = occurrence.GetPath();
  for (TvxDerCompNodeSkipSubOccIterator it(&occurrence, true); !it.IsDone(); ++it) {
    // Nodes of a folder type that does not follow design views, and those without a source object,
    // keep their state.
    const auto* key = it.GetNode()->GetKeyAs<TvxDerivedObjSrcKey>();
    const auto object =
        key && FollowsDesignView(key->GetFolderType()) ? key->GetSrcNode() : nullptr;
    if (object) it.GetNode()->SetState(view.Shows(path, object) ? kDerived : kExcluded);
  }
}

// Gives every occurrence below `parent` its place in the source root.
void PlaceOccurrences(const TvxDerivedCompSrcKey& parent, const QoxPositionalRep* representation) {
  // Works from the top down: a child's place is its parent's place times its own position, so each
  // key must have its place before its occurrences are visited. A child without an instance is
  // skipped together with all below it.
  for (const auto& child : parent.GetParent()->AsMulti()->GetChildren(HlxKeyGroup::kComponent)) {
    auto* key = child->GetKeyAs<TvxDerivedCompSrcKey>();
    const auto instance = key ? key->GetInstance() : nullptr;
    if (!instance) continue;
    const auto moved =
        representation ? representation->GetOverride(key->GetSrcPath()) : std::nullopt;
    // An override replaces the instance's position and is not added to it. With plain shifts, a
    // parent at 10 and an instance at 5 give 15; an override of 3 gives 13. A null representation
    // leaves each instance at its own position.
    key->SetPos(parent.GetPos() * moved.value_or(instance.Peek()->GetPosition()));
    if (moved)
      key->SetPosOverride(*moved);
    else
      key->ClearPosOverride();
    // The override that an earlier representation left on this key is already cleared or replaced
    // by now.
    PlaceOccurrences(*key, representation);
  }
}

}  // namespace

bool TvxRootDANode::ApplyDV(const std::wstring& name, bool all_objects) {
  // The earlier permission is remembered because only a refusal puts it back; after success the
  // wider one stays in force.
  const bool allowed_before = SetCanDeriveNonSharedNodes(true, kStoreOnly);
  const auto refuse = [&] {
    SetCanDeriveNonSharedNodes(allowed_before, kStoreOnly);
    return false;
  };
  if (!OnPreApplyDV(name, all_objects)) return refuse();
  // The name must be stored before the next step, which builds a SourceView that reads it from the
  // root.
  StoreDV(name);
  ApplyDVBodyNodeStatus();
  if (all_objects && !ApplyDVNonBodyNodesStatus()) return false;
  return OnPostApplyDV() || refuse();
}

void TvxRootDANode::ApplyDVBodyNodeStatus() {
  const SourceView view(*this);
  if (!view) return;
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    // Describe comes first, since FollowVisibility acts on the visibility that it records in the
    // key.
    view.Describe(*key);
    FollowVisibility(*key);
  }
}

bool TvxRootDANode::ApplyDVNonBodyNodesStatus() {
  if (!GetSrcRoot()) return false;
  const SourceView view(*this);
  // Without the service there is nothing to follow, which is no failure; a missing source is one.
  if (!view) return true;
  const TvxAllowNonShared allow(*this);
  for (TvxDerCompNodeIterator it(GetPrimaryOthersFolder()); !it.IsDone(); ++it) {
    auto* occurrence = dynamic_cast<TvxOtherOccMultiNode*>(it.GetNode());
    if (!occurrence) continue;
    // A hidden occurrence is excluded as a whole, without being set up. The top one is never
    // excluded for being hidden. A shown one must be set up before the states of its objects can
    // be set.
    if (!occurrence->IsTopLevel() && !view.Shows(occurrence->GetPath()))
      occurrence->SetState(kExcluded);
    else if (occurrence->Setup())
      FollowViewWithObjects(*occurrence, view);
  }
  return true;
}

DerivedState TvxRootDANode::OnNotifStateChange(const HlxBaseDerivedNode* node,
                                               DerivedState requested, DerivedState previous) {
  // A mixed request, a migration or a view that is not associative leaves the decision to the base
  // class.
  const bool follows_view = IsAssocDV() && !IsMigrationMode() && requested != kMixed;
  if (const auto* occurrence = follows_view ? node->GetKeyAs<TvxBodyOccSrcKey>() : nullptr) {
    if (const SourceView view(*this); view) {
      if (!view.Shows(occurrence->GetSrcPath())) return kExcluded;
      // A hidden occurrence stays excluded whatever is requested, and a shown one cannot be
      // excluded. For example, a shown occurrence that goes from kBoundingBox to kExcluded gets
      // kBoundingBox back; one that was excluded already becomes joined.
      if (requested == kExcluded) return previous == kExcluded ? kJoin : previous;
    }
  }
  return TvxRootDerCompNode::OnNotifStateChange(node, requested, previous);
}

bool TvxRootDANode::ApplyPR(WithView with) {
  const auto source = GetSrcRoot();
  if (!source) return false;
  const auto representation = QoxPositionalRep::Find(source, positional_rep_);
  // Both branches mirror the same occurrences, so both are placed.
  for (const Child& branch : GetChildren())
    if (const auto* top = branch->GetKeyAs<TvxDerivedCompSrcKey>())
      PlaceOccurrences(*top, representation.Peek());

  const SourceView view(*this);
  if (with == kPositionsOnly || !view) return true;
  for (TvxBodyOccSrcKey* key : GetOccurrenceKeys()) {
    view.Describe(*key);
    // A view that is not associative still has its visibility and colour recorded in the keys, but
    // changes no state.
    if (IsAssocDV()) FollowVisibility(*key);
  }
  return true;
}

bool TvxRootDANode::SetPR(const std::wstring& name, Apply apply) {
  if (name == positional_rep_) return true;
  // Before the tree is initialized the name is taken unchecked and nothing is placed yet;
  // OnPostInitialize places the occurrences later.
  if (IsInitialized() && !QoxPositionalRep::Exists(GetSrcRoot(), name)) return false;
  positional_rep_ = name;
  return apply == kStoreOnly || !IsInitialized() || ApplyPR(kPositionsOnly);
}

bool TvxRootDANode::SetLOD(const std::wstring& name) {
  // Checked before anything is changed, so that a refusal leaves the tree whole.
  if (!QoxLevelOfDetail::Exists(GetSrcRoot(), name)) return false;
  level_of_detail_ = name;
  inverse_node_refs_.clear();
  // The map holds plain pointers to keys of the present tree, so it is emptied before the children
  // are taken out. The choices made by hand are stored by path alone and can outlive the tree.
  ClearRemovePartBySizeInstanceMap();
  // The last check was made on the old tree, so the next ApplyShrinkwrap must run its full pass.
  face_vis_check_done_ = false;
  TakeChildren();
  NameAfterSource();
  return BuildStructure() && PrepareForEdit();
}
