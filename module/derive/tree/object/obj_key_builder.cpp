// Identity, lookups, the compute cycle and the end of an object key builder. Its dealings with the
// browser, the source's sharing and the hospital are in obj_key_builder_notices.cpp, the in-use
// test in in_use.cpp.
#include "module/derive/tree/object/obj_key_builder.h"

#include <algorithm>

#include "module/derive/tree/object/obj_src_key.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/states/transform.h"

// Holds one derived object's link between source and target and carries it through lookup,
// compute, synchronize and removal. The source is kept as a node id and looked up on demand in the
// component that the nearest component key above supplies, while the target is held by reference
// and reported to the copier. An id of 0 means that the source can't be found that way, so the
// copier is asked instead. During compute each step of the object runs first and the folders above
// it are told next, so an override and a folder can both stop the rest.
TVQO_DEFINE(QoxDerivedObjKeyBuilder, "{0BBB19DD-073A-4FF1-A5BD-F6658948E2A5}");
TVQO_DEFINE(QoxDerivedCoreOnlyObjKeyBuilder, "{AF4B41A8-DCAE-4B51-A08D-8F1A6C614CAD}");

namespace {

// False when either node is null, so a missing source or target is not mistaken for a change of
// kind.
bool AreOfDifferentKinds(const ZmoRef<QoxNode>& source, const ZmoRef<QoxNode>& target) {
  return source && target && Zmo::MetaTypeOf(source) != Zmo::MetaTypeOf(target);
}

}  // namespace

void QoxDerivedObjKeyBuilder::Fields(ZmoFields& f) {
  f(source_id_);
  f(target_);
  f(derived_by_dependency_);
}

void QoxDerivedObjKeyBuilder::SetSrcNodeId(uint32_t id) {
  // The new id is stored before MatchIdChanged runs, so GetMatchId already answers it by then.
  // Setting 5 over 5 reports nothing.
  if (std::exchange(source_id_, id) != id) MatchIdChanged();
}

void QoxDerivedObjKeyBuilder::SetSrcNode(const ZmoRef<QoxNode>& node) {
  SetSrcNodeId(node ? node.Peek()->GetNodeId() : 0);
}

// Null when there is no copier to ask for an object without id, or when the source component is
// gone. The result is not cached, so callers that need it twice should keep it.
ZmoRef<QoxNode> QoxDerivedObjKeyBuilder::GetSrcNode() const {
  if (source_id_ == 0) {
    const auto copier = GetCopier();
    return copier ? copier.Peek()->FindSourceWithoutId(this) : nullptr;
  }
  const auto component = GetSrcOccComp();
  return component ? component.Peek()->GetFragment().Peek()->GetNode(source_id_) : nullptr;
}

uint32_t QoxDerivedObjKeyBuilder::GetChronoId() const {
  const auto source = GetSrcNode();
  return source ? source.Peek()->GetChronoId() : 0;
}

void QoxDerivedObjKeyBuilder::SetTrgNode(const ZmoRef<QoxNode>& node) {
  // Compared before the assignment, because the copier must hear whether the node is new or merely
  // edited. A null node clears the target and the copier is told nothing.
  const bool is_new = node != target_;
  if (is_new) target_ = node;
  const auto copier = GetCopier();
  if (!node || !copier) return;
  if (is_new) {
    copier->AddToNewNodes(node);
    copier->RegisterTarget(this);
  } else {
    copier->AddToEditedNodes(node);
  }
}

bool QoxDerivedObjKeyBuilder::HasObj(const ZmoRef<>& object, DerivedSide side) const {
  const auto node = ZmoCast<QoxNode>(object);
  if (!node) return false;
  if (side == DerivedSide::kTarget) return node == target_;
  // The id test spares the lookup for most nodes: with 12 stored, node 7 is turned down at once.
  // The identity test is still needed, since node 12 of another component has the same id.
  return (source_id_ == 0 || source_id_ == node.Peek()->GetNodeId()) && node == GetSrcNode();
}

bool QoxDerivedObjKeyBuilder::IsSuppressed() const {
  const QoxDerivedCopier* copier = GetCopier().Peek();
  if (!copier) return false;
  return copier->IsDerivedObjectSuppressed(target_);
}

ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedObjKeyBuilder::GetParentCompSrcKey() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  return component ? component->GetCompKey() : nullptr;
}

QoxPassiveOccPath QoxDerivedObjKeyBuilder::GetSrcPath() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  return component ? component->GetSrcPath() : QoxPassiveOccPath();
}

QoxOccurrencePtr QoxDerivedObjKeyBuilder::GetSrcOcc() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  return component ? component->GetSrcOcc() : QoxOccurrencePtr();
}

ZmoRef<QoxComponent> QoxDerivedObjKeyBuilder::GetSrcOccComp() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  // The source root stands in only when no component key is above. A component key whose
  // occurrence is gone answers null, and that null is passed on.
  return component ? component->GetSrcComp() : GetSrcRootComp();
}

ZuGeMatrix3d QoxDerivedObjKeyBuilder::GetTransform() const {
  const auto* component = TvxFindAbove<TvxObjCompKey>(*this);
  return component ? component->GetTransform() : ZuGeMatrix3d();
}

// The matrix and the mirror plane come from separate objects of the copier, and either may be
// absent. What is absent keeps its default: no mirror plane, and explicit.
QoxDerTransform QoxDerivedObjKeyBuilder::GetDerTransform() const {
  QoxDerTransform transform;
  const QoxDerivedCopier* copier = GetCopier().Peek();
  if (!copier) return transform;
  if (copier->GetTransform()) transform.matrix = copier->GetTransform().Peek()->GetTransform();
  if (const QoxDerivedTransformConstraint* constraint = copier->GetDerivedTransform().Peek()) {
    transform.mirror_plane = constraint->GetMirrorPlane();
    transform.is_explicit = constraint->IsExplicit();
  }
  return transform;
}

bool QoxDerivedObjKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  if (!object) return false;
  // Without an id the copier may settle the match. When it gives no verdict, the comparison below
  // decides.
  if (const auto copier = source_id_ == 0 ? GetCopier() : nullptr) {
    if (const auto match = copier.Peek()->MatchSourceWithoutId(this, *key)) return *match;
  }
  // The path is part of the identity because two occurrences of one component hold objects with
  // the same node ids.
  return source_id_ == object->GetNodeId() && GetSrcPath() == object->GetSrcPath();
}

bool QoxDerivedObjKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  if (object) SetSrcNodeId(object->GetNodeId());
  return object != nullptr;
}

bool QoxDerivedObjKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto object = ZmoCast<QoxDerivedObjKeyBuilder>(other);
  if (!object) return true;
  // Two objects without id would compare as 0 < 0 both ways and so pass for the same key; ordering
  // them by reference keeps them apart.
  if (source_id_ == 0 && object.Peek()->source_id_ == 0) return ZmoRef(this) < other;
  return source_id_ < object.Peek()->source_id_;
}

std::wstring QoxDerivedObjKeyBuilder::GetDisplayName() const {
  // The source is looked up only while there is no target to name the object by.
  const auto source = target_ ? nullptr : GetSrcNode();
  return source ? source.Peek()->GetBrowserLabel() : QoxDerivedKeyBuilder::GetDisplayName();
}

void QoxDerivedObjKeyBuilder::GetDependents(QoxDependencies& dependents) const {
  if (target_) dependents.Add(target_);
  QoxDerivedKeyBuilder::GetDependents(dependents);
}

WyxResult QoxDerivedObjKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // A suppressed link leaves the target as it stands; only the base compute runs.
  if (IsSuppressed()) return QoxDerivedKeyBuilder::OnCompute(context, nodes);

  ZmoRef<QoxNode> node;
  // Set ahead because OnPreComputeNode leaves the fragment alone when it finds no source, and an
  // import goes on to build without one.
  ZmoRef<QoxFragment> fragment = GetTrgFragment();
  bool has_source = OnPreComputeNode(node, fragment);
  NotifyFolders([&](TvxObjFolderKey& folder) {
    // The answers are gathered rather than returned, so the walk reaches every folder even after a
    // refusal. With answers true then false the object is skipped, yet the base compute still
    // runs.
    has_source &= folder.OnNotifPreComputeNode(this, node, fragment);
    return true;
  });
  // An import has no source nodes.
  if ((has_source || IsFuture()) && !BuildAndUpdate(context, node, fragment))
    return Wyx::kInputMissing;
  return QoxDerivedKeyBuilder::OnCompute(context, nodes);
}

bool QoxDerivedObjKeyBuilder::BuildAndUpdate(QoxComputeContext* context,
                                             const ZmoRef<QoxNode>& node,
                                             const ZmoRef<QoxFragment>& fragment) {
  using Folder = TvxObjFolderKey;
  // Passed by reference to OnUpdateNode and to the folders, so a change made there is what the
  // browser and post-compute steps see.
  bool built = !HasTargetObj();
  if (built) {
    const bool exists = OnBuildNode(node, fragment) && NotifyFolders([&](Folder& folder) {
                          return folder.OnNotifBuildNode(this, node, fragment);
                        });
    if (!exists || !AddToBrowser(node)) return false;
  }
  // The order matters: each step relies on the && chain to stop at the first false answer, which
  // OnCompute turns into kInputMissing.
  return OnUpdateNode(context, node, built) && NotifyFolders([&](Folder& folder) {
           return folder.OnNotifUpdateNode(this, node, built);
         }) &&
         OnUpdateBrowser(built) &&
         NotifyFolders([&](Folder& folder) { return folder.OnNotifUpdateBrowser(this, built); }) &&
         OnPostCompute(built, context) &&
         NotifyFolders([&](Folder& folder) { return folder.OnNotifPostCompute(this, context); });
}

bool QoxDerivedObjKeyBuilder::OnPreComputeNode(ZmoRef<QoxNode>& node,
                                               ZmoRef<QoxFragment>& fragment) {
  node = GetSrcNode();
  if (!node) return false;
  fragment = GetTrgFragment();
  return true;
}

bool QoxDerivedObjKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>&, const ZmoRef<QoxFragment>&) {
  return true;
}

bool QoxDerivedObjKeyBuilder::OnUpdateNode(QoxComputeContext*, const ZmoRef<QoxNode>&, bool&) {
  return true;
}

// An excluded entity that is still there could not be destroyed, so it is derived after all.
bool QoxDerivedObjKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  if (!QoxDerivedKeyBuilder::OnPostSynchronize(node, nodes)) return false;
  const ZmoRef<QoxBaseDerivedEnt>& ent = GetParent();
  if (!ent || ent->GetState() != DerivedState::kExcluded || ent->IsKeepState()) return true;
  ent->SetState(DerivedState::kDerived);
  // Excluded ancestors become mixed, up to the first that is not excluded. With an excluded folder
  // under a mixed component, the folder turns mixed and the component is left alone.
  for (auto above = ent->GetParent(); above && above->GetState() == DerivedState::kExcluded;
       above = above->GetParent())
    above->SetState(DerivedState::kMixed);
  return true;
}

bool QoxDerivedObjKeyBuilder::OnSyncCheckDestroy(const HlxDerivedSrcKey* key, bool unwanted) const {
  if (QoxDerivedKeyBuilder::OnSyncCheckDestroy(key, unwanted)) return true;
  const auto* object = dynamic_cast<const TvxDerivedObjSrcKey*>(key);
  if (!object) return false;
  const auto source = object->GetSrcNode();
  // A source that is found condemns the object only if its kind differs from the target's. One
  // that is not found does so only if the key has an id; a key with id 0 had nothing to look up
  // by.
  return source ? AreOfDifferentKinds(source, target_) : object->GetNodeId() != 0;
}

DestroyVerdict QoxDerivedObjKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  QoxDerivedObjKeys users;
  const InUseEnum use = IsInUse(users);
  if (use == kNotInUse) return DestroyVerdict::kDestroy;
  // Use by the model can't be weighed against the tree, and without a root the fate of derived
  // users is unknown, so both keep the object.
  if ((use & kUsedByModel) || !root) return DestroyVerdict::kKeep;
  const bool users_go_too = std::ranges::all_of(users, [root](const auto& user) {
    const HlxBaseDerivedNode* node =
        root->Find(user.Peek()->GetParent(), HlxMultiDerivedNode::kSubtree);
    // A user goes too if its entity has no node in the tree or an excluded one. Of two users, a
    // single one that stays derived is enough to keep this object.
    return !node || node->IsExcluded();
  });
  return users_go_too ? DestroyVerdict::kDestroy : DestroyVerdict::kKeep;
}

// An object without id never counts as lost, even if the copier finds no source for it.
bool QoxDerivedObjKeyBuilder::HasLostSource() const { return source_id_ != 0 && !GetSrcNode(); }

bool QoxDerivedObjKeyBuilder::OnDestroy() {
  // Folders are told first, while the target is still set and the shared state still bound.
  NotifyFolders([this](TvxObjFolderKey& folder) {
    folder.OnNotifDestroy(this);
    return true;
  });
  UnbindSharedState();
  if (const auto copier = GetCopier()) copier->AddToDeletedNodes(target_);
  return QoxDerivedKeyBuilder::OnDestroy();
}

void QoxDerivedObjKeyBuilder::OnDeleteTargetNodes() {
  QoxDerivedKeyBuilder::OnDeleteTargetNodes();
  // The exchange empties target_ in the same step, so HasTargetObj turns false and the next
  // compute builds afresh.
  if (IsFuture()) GetCopier()->AddToDeletedNodes(std::exchange(target_, {}));
}

bool QoxDerivedObjKeyBuilder::CanMakeIndependent() const {
  if (!QoxDerivedKeyBuilder::CanMakeIndependent()) return false;
  // Once the kinds differ the link can't be kept up, so use by other derived objects no longer
  // holds it back.
  if (AreOfDifferentKinds(GetSrcNode(), target_)) return true;
  QoxDerivedObjKeys users;
  return !derived_by_dependency_ && !(IsInUse(users) & kUsedByDerived);
}

bool QoxDerivedObjKeyBuilder::OnMakeIndependent(bool force) {
  // Must come before target_ is dropped, as the node can't be reached from here afterwards.
  if (target_) target_->UnsetFlag(kQoxLinkedFlag);
  UnbindSharedState();
  if (force || (!GetMultiEnt() && !OnCanSetSick())) {
    target_ = nullptr;
    // The target has just left the list that GetDependents gives, so the fragment has to renew the
    // copier's dependencies.
    if (const auto copier = GetCopier()) copier->GetFragment()->DependencyChange(copier);
  }
  return QoxDerivedKeyBuilder::OnMakeIndependent(force);
}

std::wstring QoxDerivedObjKeyBuilder::Dump_Name() const {
  return QoxDerivedKeyBuilder::Dump_Name() + L"[id=" + std::to_wstring(source_id_) + L"]";
}

void QoxDerivedObjKeyBuilder::Dump_Children(ZmoDumpChildren& children) const {
  QoxDerivedKeyBuilder::Dump_Children(children);
  children.Add(target_);
}

void QoxDerivedObjKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedKeyBuilder::Dump_Attributes(attributes);
  attributes.AddAttr("%FN7SrcNodeId", source_id_);
  attributes.AddAttrBool("DerivedByDep", derived_by_dependency_);
  attributes.AddAttr("%FN7TrgNode", target_);
}

bool QoxDerivedCoreOnlyObjKeyBuilder::OnMakeIndependent(bool force) {
  // Without force nothing is touched: the target keeps its linked flag and stays bound to this
  // key.
  return force && QoxDerivedObjKeyBuilder::OnMakeIndependent(force);
}

// Answers true with the node left null, since a false answer would make OnCompute skip the build.
// Build and update steps of such objects must therefore cope with a null source node.
bool QoxDerivedCoreOnlyObjKeyBuilder::OnPreComputeNode(ZmoRef<QoxNode>&,
                                                       ZmoRef<QoxFragment>& fragment) {
  fragment = GetTrgFragment();
  return true;
}
