/*
 * Ties a source component, or one occurrence in it, to its derived entity, and finds or adds the
 * keys below it. Each level stores only its own instance id: paths are put together by climbing
 * the parent component keys, and a lookup follows such a path down again. The builder also keeps
 * target ids stable: the id of a destroyed target is stored under its source's id, and handed to
 * the next target computed for that source. Stored ids can keep a component alive that has no
 * children left.
 */
#include "module/derive/tree/component/comp_key_builder.h"

#include <algorithm>

#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/object/obj_src_key.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/instance.h"
#include "platform/model/parameters/real.h"
#include "platform/storage/database.h"

TVQO_DEFINE(QoxDerivedCompKeyBuilder, "{01E0570C-52B1-4AD9-8DE8-84E89768FA12}");

namespace {

// What other objects are built from comes first, and what is built on them last.
constexpr FolderType kFoldersComputedFirst[] = {FolderType::kParameters, FolderType::kBlocks};
constexpr FolderType kFoldersComputedLast[] = {FolderType::kSurfaceBodies,
                                               FolderType::kCompositeFeatures, FolderType::kPunches,
                                               FolderType::kKuplets};

constexpr std::wstring_view kLevelSeparator = L"::";

// Empty when the instance's document is not to be had.
std::wstring LabelOfLevel(const QoxComponentInstance& instance) {
  if (instance.IsWeldbead()) return instance.GetBrowserLabel();
  const auto location = Zmo::DatabasePathLocationOf(instance.GetComponent());
  if (!location) return {};
  return location->DisplayName() + L":" + std::to_wstring(instance.GetInstanceIndex());
}

// Running out of parents leaves the key null, so a null key, or one from another branch, answers
// false.
bool IsAtOrBelow(ZmoRef<QoxDerivedKeyBuilder> key, const QoxDerivedKeyBuilder* ancestor) {
  while (key && key.Peek() != ancestor) key = key.Peek()->GetKeyAbove();
  return !key.IsNull();
}

}  // namespace

void QoxDerivedCompKeyBuilder::Fields(ZmoFields& f) {
  f(instance_id_);
  f(transform_);
  f(maintained_ids_, NotCloned{});
}

void QoxDerivedCompKeyBuilder::SetInstId(uint32_t id) {
  // std::exchange stores the new id and returns the old one, so MatchIdChanged() runs only on a
  // real change and after the id is in place.
  if (std::exchange(instance_id_, id) != id) MatchIdChanged();
}

ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedCompKeyBuilder::GetParentCompSrcKey() const {
  return FindParentKeyBuilder<QoxDerivedCompKeyBuilder>();
}

// The parent's path comes first, so ids run from the root down. An id of zero adds no level: a top
// component with id 0, above instance 4 and its child 7, gives the path 4, 7 for the child and an
// empty path for itself, which stands for the root component.
QoxPassiveOccPath QoxDerivedCompKeyBuilder::GetSrcPath() const {
  const auto above = GetParentCompSrcKey();
  QoxPassiveOccPath path = above ? above.Peek()->GetSrcPath() : QoxPassiveOccPath();
  if (instance_id_ != 0) path.push_back(instance_id_);
  return path;
}

QoxOccurrencePtr QoxDerivedCompKeyBuilder::GetSrcOcc() const {
  return QoxOccurrenceUtil::GetOccurrence(GetSrcRootComp(), GetSrcPath());
}

// The root must not stand in for an occurrence that is gone: its nodes have the same ids.
ZmoRef<QoxComponent> QoxDerivedCompKeyBuilder::GetSrcComp() const {
  if (GetSrcPath().empty()) return GetSrcRootComp();
  const QoxOccurrencePtr occurrence = GetSrcOcc();
  return occurrence ? occurrence->GetComponent() : nullptr;
}

// A missing occurrence answers false, as the root does; CanDestroy() relies on telling it from one
// that is there without a component.
bool QoxDerivedCompKeyBuilder::IsOccurrenceWithoutComponent() const {
  if (GetSrcPath().empty()) return false;
  const QoxOccurrencePtr occurrence = GetSrcOcc();
  return occurrence && !occurrence->GetComponent();
}

// Labels are joined from the root down, as in "Frame:1::Bolt:2" for instance 2 of Bolt inside
// instance 1 of Frame. The first level that has no label ends the loop, and the levels below it
// are not tried.
std::wstring QoxDerivedCompKeyBuilder::GetOccLabel() const {
  if (IsFuture()) return GetParent().Peek()->GetName();
  const QoxPassiveOccPath path = GetSrcPath();
  if (path.empty()) {
    const auto collector = GetDerCollector();
    return collector ? collector.Peek()->GetBrowserLabel() : std::wstring();
  }
  std::wstring label;
  for (size_t levels = 1; levels <= path.size(); ++levels) {
    const auto instances = QoxOccurrenceUtil::GetPath(path.Head(levels), GetSrcRootComp());
    const std::wstring level = instances.empty() ? L"" : LabelOfLevel(*instances.back().Peek());
    if (level.empty()) break;
    label += level;
    if (levels < path.size()) label += kLevelSeparator;
  }
  return label;
}

bool QoxDerivedCompKeyBuilder::GetSrcObj(const ZmoRef<QoxNode>& object,
                                         ZmoRef<QoxNode>& used) const {
  used = object;
  return true;
}

// The entity of a node below this component's, added in the mixed state where it is missing.
ZmoRef<QoxBaseDerivedEnt> QoxDerivedCompKeyBuilder::AddEntitiesDownTo(
    const HlxBaseDerivedNode* node) {
  if (!node) return {};
  const auto* component = node->GetKeyAs<TvxDerivedCompSrcKey>();
  // The climb ends at the node with this component's own path, whose entity is this builder's
  // parent. Missing entities are then added on the way back down. If no such node lies above, the
  // climb runs out at null and nothing is added, since each level needs the entity of its parent.
  if (component && component->GetSrcPath() == GetSrcPath()) return GetParent();

  const auto parent = ZmoCast<QoxMultiDerivedEnt>(AddEntitiesDownTo(node->GetParent()));
  if (!parent) return {};
  if (auto ent = parent->Find(node)) return ent;
  const auto ent = parent->AddNode(node, HlxCreate::kAlone);
  if (ent) ent->SetState(DerivedState::kMixed);
  return ent;
}

ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedCompKeyBuilder::AddObj(const TvxDerivedCompSrcKey* key) {
  if (!key) return {};
  if (auto found = FindCompKeyOf(key->GetSrcPath())) return found;
  const auto ent = AddEntitiesDownTo(key->GetParent());
  return ent ? ZmoCast<QoxDerivedCompKeyBuilder>(ent->GetSrcInfo()) : nullptr;
}

ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedCompKeyBuilder::AddObj(const TvxDerivedObjSrcKey* key) {
  if (!key) return {};
  if (ObjKey found = FindSrcKeyOf(key->GetSrcNode())) return found;
  const auto ent = key->GetCompNode() ? AddEntitiesDownTo(key->GetParent()) : nullptr;
  if (!ent) return {};
  // Replaces the mixed state given to a new entity; folders and components added on the way to it
  // stay mixed.
  ent->SetState(DerivedState::kDerived);
  return ZmoCast<QoxDerivedObjKeyBuilder>(ent->GetSrcInfo());
}

ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedCompKeyBuilder::FindCompKeyOf(
    const QoxPassiveOccPath& path) const {
  // Only the ids after this component's own path are walked. From path 4, a search for 4, 7, 9
  // looks up child 7 and then its child 9; a search for 4 answers this builder, and one for 5
  // answers null. A level that is not found leaves the key null, which ends the walk.
  const QoxPassiveOccPath own = GetSrcPath();
  if (!path.StartsWith(own)) return {};
  ZmoRef<QoxDerivedCompKeyBuilder> key = this;
  for (const uint32_t id : path.Tail(own.size())) {
    const auto ent = key ? key.Peek()->GetMultiEnt() : nullptr;
    if (!ent) return {};
    key = ZmoCast<QoxDerivedCompKeyBuilder>(ent.Peek()->FindChildKey(MatchIdOfInstance(id)));
  }
  return key;
}

ZmoRef<QoxDerivedObjKeyBuilder> QoxDerivedCompKeyBuilder::FindSrcKeyOf(const ZmoRef<>& object,
                                                                       FolderType type) const {
  if (!object) return {};
  // The search goes from the narrowest place to the widest: the copier's maker of a target, the
  // folder for the object's kind, then all leaves. The copier is asked only when the caller names
  // no folder type, and its answer counts only if it lies at or below this component. An object
  // that fits no folder type ends the search before the leaves are tried.
  const DerivedSide side = SideOf(object);
  if (type == FolderType::kNone) {
    const auto copier = side == DerivedSide::kTarget ? GetCopier() : nullptr;
    const auto maker = copier ? copier.Peek()->FindKeyOfTarget(object) : nullptr;
    if (IsAtOrBelow(maker, this)) return ZmoCast<QoxDerivedObjKeyBuilder>(maker);
    type = FolderTypeOf(object, Classify::kThorough);
    if (type == FolderType::kNone) return {};
  }
  if (const auto folder = FindFolderKey(type)) {
    if (ObjKey found = folder.Peek()->FindObjKeyInFolder(object)) return found;
  }
  // The object may lie in another folder than its kind suggests, as its twin is of another kind.
  for (const ObjKey& key : GetLeafKeys())
    if (key.Peek()->HasObj(object, side)) return key;
  return {};
}

ZmoRef<QoxDerivedFolderKeyBuilder> QoxDerivedCompKeyBuilder::FindFolderKey(FolderType type) const {
  return FindFolderKeyBelow(type);
}

std::vector<ZmoRef<QoxReal>> QoxDerivedCompKeyBuilder::ParameterTargetsIn(
    const ZmoRef<QoxDerivedCompKeyBuilder>& component) {
  // A missing component or folder gives an empty list, and leaves whose target is not a QoxReal
  // are skipped.
  const auto folder =
      component ? component.Peek()->FindFolderKey(FolderType::kParameters) : nullptr;
  std::vector<ZmoRef<QoxReal>> parameters;
  for (const auto& key : folder ? folder.Peek()->GetLeafKeys() : QoxDerivedObjKeys())
    if (auto real = ZmoCast<QoxReal>(key.Peek()->GetTrgNode()))
      parameters.push_back(std::move(real));
  return parameters;
}

void QoxDerivedCompKeyBuilder::AddDetermNode(uint32_t source_id, const ZmoRef<QoxNode>& target) {
  // A later target of the same source replaces the stored id; a source id of zero stores nothing.
  if (source_id != 0 && target) maintained_ids_[source_id] = target.Peek()->GetNodeId();
}

void QoxDerivedCompKeyBuilder::DetermineNodeId(uint32_t source_id, const ZmoRef<QoxNode>& target,
                                               const ObjKey& object) {
  const auto entry = maintained_ids_.find(source_id);
  if (!target || entry == maintained_ids_.end()) return;
  const uint32_t old_id = target->GetNodeId();
  // If source 12 once had target 80 and its new target came out as 95, the entry turns 95 back
  // into 80, is then used up, and the object learns that 95 has changed. The entry stays when the
  // ids already agree or the fragment refuses the reset.
  if (old_id == entry->second || !target->GetFragment()->ResetNodeId(target, entry->second)) return;
  maintained_ids_.erase(entry);
  if (object) object->OnNodeIdChanged(old_id, target);
}

// Only the nearest component above an object looks after its id; an object of a nested occurrence
// is left to that occurrence's builder.
bool QoxDerivedCompKeyBuilder::MaintainsIdOf(const ObjKey& object) const {
  return object.Peek()->UseDeterministicNodeId() &&
         object.Peek()->GetParentCompSrcKey().Peek() == this;
}

bool QoxDerivedCompKeyBuilder::IsEqualTo(const HlxDerivedSrcKey* key) const {
  const auto* component = dynamic_cast<const TvxDerivedCompSrcKey*>(key);
  // Only the last id is compared, because this builder stores no more of the path than that.
  return component && component->GetSrcPath().LastId() == instance_id_ &&
         QoxDerivedFolderKeyBuilder::IsEqualTo(key);
}

bool QoxDerivedCompKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* component = dynamic_cast<const TvxDerivedCompSrcKey*>(key);
  if (!component) return false;
  SetInstId(component->GetSrcPath().LastId());
  transform_ = component->GetPos();
  return true;
}

bool QoxDerivedCompKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  const auto component = ZmoCast<QoxDerivedCompKeyBuilder>(other);
  // Equal ids, and keys of other kinds, leave the order to the folder comparison.
  if (component && component.Peek()->instance_id_ != instance_id_)
    return instance_id_ < component.Peek()->instance_id_;
  return QoxDerivedFolderKeyBuilder::CompareKey(other);
}

bool QoxDerivedCompKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                                 QoxDerivedEnts& order) {
  // Folders in neither list keep their order between the two groups, while the lists set the order
  // within each group. Children that come as surface bodies, sketches, parameters are thus
  // computed as parameters, sketches, surface bodies. A listed folder that does not exist is left
  // out.
  const auto folders_of = [this](std::span<const FolderType> types) {
    QoxDerivedEnts folders;
    for (const FolderType type : types)
      if (const auto folder = FindFolder(type)) folders.push_back(folder);
    return folders;
  };
  const QoxDerivedEnts first = folders_of(kFoldersComputedFirst);
  const QoxDerivedEnts last = folders_of(kFoldersComputedLast);
  order.insert(order.end(), first.begin(), first.end());
  for (const auto& child : children)
    if (std::ranges::count(first, child) + std::ranges::count(last, child) == 0)
      order.push_back(child);
  order.insert(order.end(), last.begin(), last.end());
  return true;
}

WyxResult QoxDerivedCompKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // Ids whose source node has left the source's fragment are dropped. Without a source component
  // nothing is, as no node can then be shown to be gone.
  if (const auto source = maintained_ids_.empty() ? nullptr : GetSrcComp()) {
    const QoxFragment& fragment = *source.Peek()->GetFragment().Peek();
    std::erase_if(maintained_ids_, [&](const auto& ids) { return !fragment.GetNode(ids.first); });
  }
  return QoxDerivedKeyBuilder::OnCompute(context, nodes);
}

// One that goes can free another.
void QoxDerivedCompKeyBuilder::DestroyUnneededDependencies() {
  // The flag is cleared as each pass starts, so the loop ends after a pass that destroys nothing.
  // If a block is used only by an unneeded sketch and is listed before it, the first pass destroys
  // the sketch, the second the block, and the third ends the loop.
  for (bool any_destroyed = true; std::exchange(any_destroyed, false);) {
    for (const ObjKey& key : GetLeafKeys())
      if (key && key.Peek()->IsDerivedByDep() && !key.Peek()->IsUsedAtAll())
        any_destroyed |= key.Peek()->GetParent()->Destroy();
  }
}

bool QoxDerivedCompKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node,
                                                 QoxNodeSet& nodes) {
  // Both reach all that is below, so the top component does them for its occurrences.
  if (!GetParentCompSrcKey()) {
    DestroyUnneededDependencies();
    if (const auto link = GetCopier() ? GetCopier()->GetSourceInstance() : nullptr)
      link->UnbindInvalidNodes();
  }
  return QoxDerivedKeyBuilder::OnPostSynchronize(node, nodes);
}

// The ids are kept while the source may yet bring the objects back: while it is closed, and while
// the occurrence is gone, which an undo in the source can reverse. An occurrence that stands there
// without a component brings nothing back.
DestroyVerdict QoxDerivedCompKeyBuilder::CanDestroy(const HlxRootDerivedNode*) const {
  if (!maintained_ids_.empty() && !IsOccurrenceWithoutComponent()) return DestroyVerdict::kKeep;
  // With no ids worth keeping, only children can still hold the component.
  const auto ent = GetMultiEnt();
  return ent && !ent.Peek()->GetChildren().empty() ? DestroyVerdict::kKeep
                                                   : DestroyVerdict::kDestroy;
}

bool QoxDerivedCompKeyBuilder::OnMakeIndependent(bool force) {
  const bool is_independent = QoxDerivedFolderKeyBuilder::OnMakeIndependent(force);
  // Without force the ids stay, and the answer is false whatever the base class reports.
  if (force) maintained_ids_.clear();
  return is_independent && force;
}

bool QoxDerivedCompKeyBuilder::OnNotifPreComputeNode(const ObjKey&, ZmoRef<QoxNode>& node,
                                                     ZmoRef<QoxFragment>&) {
  // The node is input and output at once, so the input is passed as a copy that writing the output
  // cannot change.
  GetSrcObj(ZmoRef<QoxNode>(node), node);
  return true;
}

bool QoxDerivedCompKeyBuilder::OnNotifGetNewBrowserParent(
    const ObjKey& object, const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  // A parent that is already chosen stands; the collector only fills the gap.
  if (!parent && object.Peek()->StandsUnderCollector()) {
    parent = GetDerCollector();
    location = QoxBrowserUtil::kLastChild;
  }
  return true;
}

bool QoxDerivedCompKeyBuilder::OnNotifPostCompute(const ObjKey& object, QoxComputeContext*) {
  if (MaintainsIdOf(object)) DetermineNodeId(object->GetSrcNodeId(), object->GetTrgNode(), object);
  return true;
}

void QoxDerivedCompKeyBuilder::OnNotifDestroy(const ObjKey& object) {
  // The id is read from the target itself, so this has to run while the object still has its
  // target. OnNotifPostCompute() gives the id back.
  if (MaintainsIdOf(object)) AddDetermNode(object->GetSrcNodeId(), object->GetTrgNode());
}

std::wstring QoxDerivedCompKeyBuilder::Dump_Name() const {
  return QoxDerivedKeyBuilder::Dump_Name();
}

void QoxDerivedCompKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedFolderKeyBuilder::Dump_Attributes(attributes);
  attributes.AddAttr("InstId", instance_id_);
  attributes.AddAttr("%FN7Path", GetSrcPath().ToString());
  if (const wchar_t* state = GetParent() ? DumpNameOf(GetParent().Peek()->GetState()) : nullptr)
    attributes.AddAttr("%FN6OccState", std::wstring(state));

  std::vector<std::vector<std::wstring>> rows;
  for (const auto& row : transform_.entry) {
    rows.emplace_back();
    for (const double entry : row) rows.back().push_back(std::to_wstring(entry));
  }
  attributes.AddTable("Trn", rows);

  // The vector still holds the rows of the matrix, which would otherwise show up among the ids.
  rows.clear();
  for (const auto& [source_id, target_id] : maintained_ids_)
    rows.push_back({std::to_wstring(source_id), std::to_wstring(target_id)});
  if (!rows.empty()) attributes.AddTable("MaintainedIds", rows);
}
