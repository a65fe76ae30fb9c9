/*
 * Ties one occurrence of a derived assembly to its collector in the browser. Computing creates or
 * refreshes that collector, or drops it when the occurrence has no derived objects of its own, and
 * the final compute then sorts and hides what hangs below it. The collector and the shrinkwrap
 * mark are the stored fields; the mark is copied from the source key and later decides whether the
 * entity outlives an update. Destroying and synchronizing drop the collector through one helper,
 * while being made independent leaves it in place and only cuts the links.
 */
#include "module/derive/occurrences/body_occ_key_builder.h"

#include <algorithm>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/tree/component/comp_iterators.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/merge_sort.h"
#include "platform/derive/copier.h"
#include "platform/derive/nodes/root_node.h"
#include "platform/model/assembly/assembly.h"
#include "platform/model/assembly/component_instance.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"

TVQO_DEFINE(QoxBodyOccKeyBuilder, "{0A52ED98-180B-4FA2-AC0B-C0F3F7A25C73}");

namespace {

using enum FolderType;

// The position in this array is the rank. PriorityOf returns pointers into it, so comparing two
// pointers compares two ranks.
constexpr FolderType kBrowserOrder[] = {kSolidBodies,  kSketches,      k3dSketches,
                                        kWorkGeometry, kSurfaceBodies, kCompositeFeatures};
constexpr FolderType kNeverShown[] = {kRoot, kComponent, kKuplets, kParameters};
constexpr FolderType kNotShownAsWorkSurface[] = {kSurfaceBodies, kCompositeFeatures};

constexpr std::pair<DerivedState, const wchar_t*> kStateNames[] = {
    {DerivedState::kMixed, L"StateMixed"},
    {DerivedState::kExcluded, L"StateExcluded"},
    {DerivedState::kInvisible, L"StateInvisible"},
    {DerivedState::kJoin, L"StateJoin"},
    {DerivedState::kCut, L"StateCut"},
    {DerivedState::kBoundingBox, L"StateBBox"},
    {DerivedState::kIntersect, L"StateIntersect"}};

std::wstring StateNameOf(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  for (const auto& [state, name] : kStateNames)
    if (ent && ent.Peek()->GetState() == state) return name;
  return {};
}

// The occurrence's own feature is ranked with the solid bodies without being classified. Null
// means that the type has no place in kBrowserOrder.
const FolderType* PriorityOf(const ZmoRef<QoxNode>& node) {
  const FolderType type =
      ZmoIs<QoxDerivedOccFeature>(node) ? kSolidBodies : FolderTypeOf(node, Classify::kThorough);
  const FolderType* place = std::ranges::find(kBrowserOrder, type);
  return place == std::end(kBrowserOrder) ? nullptr : place;
}

bool ComesFirstInBrowser(const ZmoRef<QoxNode>& a, const ZmoRef<QoxNode>& b) {
  const FolderType* priority_a = PriorityOf(a);
  const FolderType* priority_b = PriorityOf(b);
  // Rank decides before age: a sketch created before a solid body is still listed after it. Within
  // one rank the chronological id decides, then the node id, then the reference itself, so two
  // different nodes do not tie.
  if (priority_a && priority_b && priority_a != priority_b) return priority_a < priority_b;
  return std::tuple(a.Peek()->GetChronoId(), a.Peek()->GetNodeId(), a) <
         std::tuple(b.Peek()->GetChronoId(), b.Peek()->GetNodeId(), b);
}

// Among siblings. An occurrence that is gone comes first.
uint32_t PlaceInSource(const QoxDerivedCompKeyBuilder& key) {
  const QoxOccurrencePtr occurrence = key.GetSrcOcc();
  return occurrence ? occurrence->GetPath().back().Peek()->GetChronoId() : 0;
}

std::wstring Quoted(const std::wstring& text) { return L'"' + text + L'"'; }

}  // namespace

void QoxBodyOccKeyBuilder::Fields(ZmoFields& f) {
  f(excluded_by_shrinkwrap_);
  f(collector_);
}

bool QoxBodyOccKeyBuilder::Set(const HlxDerivedSrcKey* key) {
  const auto* occurrence = dynamic_cast<const TvxBodyOccSrcKey*>(key);
  // A null key or one of another type is refused here, before the mark is touched.
  if (!occurrence) return false;
  excluded_by_shrinkwrap_ = occurrence->IsExcludedBySW();
  return QoxDerivedCompKeyBuilder::Set(key);
}

// Null when the occurrence brings in no bodies, as for an assembly whose parts are derived one by
// one; callers have to test it.
ZmoRef<QoxBodyOccFeatKeyBuilder> QoxBodyOccKeyBuilder::GetBodyOccFeatKey() const {
  const auto keys = GetChildKeysOf<QoxBodyOccFeatKeyBuilder>();
  return keys.empty() ? nullptr : keys.front();
}

bool QoxBodyOccKeyBuilder::IsEmpty() const {
  // One object key is enough to keep the collector; entities with other kinds of keys do not
  // count.
  for (QoxDerCompNodeSkipSubOccIterator it(GetParent()); !it.IsDone(); ++it)
    if (ZmoIs<QoxDerivedObjKeyBuilder>(it.GetKey())) return false;
  return true;
}

// A part is measured directly. An assembly, or an occurrence whose component is gone, is the union
// of the boxes of its child occurrences, and stays a default box without any.
BBox QoxBodyOccKeyBuilder::GetBBox() const {
  const auto component = GetSrcComp();
  if (component && !ZmoIs<QoxAssembly>(component)) return BoxOfSolids(component);
  BBox box;
  // Both transforms lead into the same outer space, so the inverse of this one brings a child's
  // box into the component's own coordinates. With this occurrence at x = 10 and the child at x =
  // 15, a child box from 0 to 2 ends up from 5 to 7.
  const ZuGeMatrix3d to_own = GetTransform().inverse();
  for (const auto& child : GetChildKeysOf<QoxBodyOccKeyBuilder>())
    box.Extend(child.Peek()->GetBBox().TransformBy(to_own * child.Peek()->GetTransform()));
  return box;
}

bool QoxBodyOccKeyBuilder::IsBrowserVisible() const {
  if (!GetDerCollector()) return false;
  const QoxDerivedCollector& derive = *GetDerCollector().Peek();
  const bool as_work_surface = derive.Has(CollectorFlag::kWorkSurface);
  // In these modes the occurrences share one body, so a bodies key whose failed boolean is due for
  // another try does not make the collector visible by itself. The folders below can still do so.
  const bool shows_one_body = as_work_surface || (derive.Has(CollectorFlag::kReducedMemory) &&
                                                  !GetCopier().Peek()->IsMSB());
  const auto bodies = GetBodyOccFeatKey();
  if (bodies && (!shows_one_body || !bodies.Peek()->IsFailedBooleanStateReset())) return true;
  // One folder of a type that may be shown is enough. As a work surface, folders of surface bodies
  // and composite features do not count either.
  return std::ranges::any_of(GetChildKeysOf<QoxDerivedFolderKeyBuilder>(), [&](const auto& folder) {
    const FolderType type = folder.Peek()->GetFolder();
    return std::ranges::count(kNeverShown, type) == 0 &&
           !(as_work_surface && std::ranges::count(kNotShownAsWorkSurface, type));
  });
}

// Tries the cheapest answer first: a feature knows its key builder, a source solid is matched
// through the component that contains it, and the rest is left to the base class.
QoxDerivedFolderKeyBuilder::ObjKey QoxBodyOccKeyBuilder::FindSrcKeyOf(const ZmoRef<>& object,
                                                                      FolderType type) const {
  if (const auto feature = ZmoCast<QoxDerivedOccFeature>(object))
    return feature.Peek()->GetKeyBuilder();
  // A source body belongs to the first occurrence of its part.
  if (const auto body = ZmoCast<QoxBody>(object); body &&
                                                  !body.Peek()->IsFlagOn(kQoxWorkSurfaceFlag) &&
                                                  SideOf(object) == DerivedSide::kSource) {
    // The walk stops at the first match. If a part occurs twice, its source body therefore
    // resolves to whichever occurrence the iterator meets first.
    for (QoxBaseDerivedEntIterator it(GetParent()); !it.IsDone(); ++it) {
      const auto bodies = ZmoCast<QoxBodyOccFeatKeyBuilder>(it.GetKey());
      if (bodies &&
          bodies.Peek()->GetSrcOccComp() == body.Peek()->GetFragment().Peek()->GetContainer())
        return bodies;
    }
  }
  // This searches the occurrences below as well.
  return QoxDerivedCompKeyBuilder::FindSrcKeyOf(object, type);
}

// The base class is given only the objects that are not occurrences, and the occurrences are
// appended afterwards, so no occurrence is computed before the own objects. If the base class
// fails, no occurrence has been added to the order.
bool QoxBodyOccKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children,
                                             QoxDerivedEnts& order) {
  QoxDerivedEnts own_objects;
  std::vector<std::pair<uint32_t, ZmoRef<QoxBaseDerivedEnt>>> occurrences;
  for (const auto& child : children) {
    if (const auto key = ZmoCast<QoxDerivedCompKeyBuilder>(child.Peek()->GetSrcInfo()))
      occurrences.emplace_back(PlaceInSource(*key.Peek()), child);
    else
      own_objects.push_back(child);
  }
  if (!QoxDerivedCompKeyBuilder::OnGetComputeOrder(own_objects, order)) return false;
  // Places 7, 3 and 0 give the order 0, 3, 7. Comparing only the place keeps the entity references
  // out of the order.
  Wyx::MergeSort(occurrences, [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [place, ent] : occurrences) order.push_back(ent);
  return true;
}

// Does nothing when there is no collector, so it can be called from compute, synchronize and
// destroy without regard to which came first. Without a copier the collector is only unlinked.
void QoxBodyOccKeyBuilder::DropCollector() {
  if (!collector_) return;
  if (const auto copier = GetCopier()) copier->AddToDeletedNodes(collector_);
  // The field is emptied before the back link is cut, and the temporary keeps the collector alive
  // until the call is done.
  std::exchange(collector_, {})->SetKeyBuilder({});
}

void QoxBodyOccKeyBuilder::UpdateCollector() {
  const std::wstring label = GetOccLabel();
  const auto derive = GetDerCollector();
  // This branch runs on the first compute that finds something to show, and again after a drop.
  // Later computes reuse the same collector.
  if (!collector_) {
    collector_ = Zmo::New<QoxDerivedOccDataCollector>(this, GetTrgFragment(), label);
    collector_->SetKeyBuilder(this);
    QoxBrowserUtil::MakeBrowserVisible(collector_, derive, QoxBrowserUtil::kLastChild);
    derive->AddChild(collector_);
  }
  // An empty label leaves the present name alone.
  if (!label.empty() && label != collector_->GetName()) {
    collector_->SetName(label);
    collector_->SetBrowserLabel(label);
  }
  QoxNodeEvent::Post(collector_, QoxNodeEvent::kEdited);
  // Visibility is worked out again at each compute, because it depends on the collector's mode and
  // on which folders exist now.
  if (IsBrowserVisible())
    QoxBrowserUtil::UnHideBrowserChild(derive, collector_);
  else
    QoxBrowserUtil::HideBrowserChild(derive, collector_);
  GetTrgFragment()->DependencyChange(collector_);
}

WyxResult QoxBodyOccKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // The collector is settled before the base class computes, since OnNotifGetNewBrowserParent
  // hands it out as the parent of new objects.
  if (IsEmpty())
    DropCollector();
  else
    UpdateCollector();
  return QoxDerivedCompKeyBuilder::OnCompute(context, nodes);
}

void QoxBodyOccKeyBuilder::ArrangeBrowserChildren() {
  const auto copier = GetCopier();
  auto children = collector_->GetChildren();
  // Nodes already given to the copier for deletion can still be children here, and must not take
  // part in the sorting.
  std::erase_if(children, [&](const auto& child) { return copier->IsDeletedNode(child); });
  if (children.size() < 2) return;

  Wyx::MergeSort(children, ComesFirstInBrowser);
  QoxBrowserUtil::SortChildNodes(collector_, children);
  if (const auto bodies = GetBodyOccFeatKey(); bodies && !bodies->IsVisible())
    QoxBrowserUtil::HideBrowserChild(collector_, bodies->GetFeature());
  if (!GetDerCollector()->Has(CollectorFlag::kWorkSurface)) return;
  // As a work surface, only the occurrence features stay in view among the features.
  for (const auto& child : children)
    if (ZmoIs<QoxFeature>(child) && !ZmoIs<QoxDerivedOccFeature>(child))
      QoxBrowserUtil::HideBrowserChild(collector_, child);
}

WyxResult QoxBodyOccKeyBuilder::OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  // A collector without a key builder has been unlinked and is left as it is.
  if (collector_ && collector_->GetKeyBuilder()) ArrangeBrowserChildren();
  return QoxDerivedKeyBuilder::OnFinalCompute(context, nodes);
}

bool QoxBodyOccKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  // Synchronizing can remove the last object, so an empty collector goes now instead of waiting
  // for the next compute.
  if (collector_ && IsEmpty()) DropCollector();
  return QoxDerivedCompKeyBuilder::OnPostSynchronize(node, nodes);
}

// What a shrinkwrap left out is remembered for as long as the source has it.
DestroyVerdict QoxBodyOccKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  if (excluded_by_shrinkwrap_) {
    const auto* top = root && root->GetChildCount() > 0
                          ? root->GetChildren().front()->GetKeyAs<TvxBodyOccSrcKey>()
                          : nullptr;
    // With no top key to ask, the entity is kept, as its absence from the source cannot be shown.
    // Once the source is there and no longer has the path, the base class decides.
    if (!top || top->FindCompKeyOf(GetSrcPath())) return DestroyVerdict::kKeep;
  }
  return QoxDerivedCompKeyBuilder::CanDestroy(root);
}

bool QoxBodyOccKeyBuilder::OnDestroy() {
  DropCollector();
  return QoxDerivedKeyBuilder::OnDestroy();
}

bool QoxBodyOccKeyBuilder::CanMakeIndependent() const {
  return QoxDerivedCompKeyBuilder::CanMakeIndependent() && !excluded_by_shrinkwrap_;
}

bool QoxBodyOccKeyBuilder::OnMakeIndependent(bool force) {
  const bool is_independent = QoxDerivedCompKeyBuilder::OnMakeIndependent(force);
  // Unlike DropCollector, this does not hand the collector to the deleted nodes: it stays in the
  // browser without a link back. It happens only when forced, whatever the base class returned.
  if (force && collector_) std::exchange(collector_, {})->SetKeyBuilder({});
  return is_independent;
}

bool QoxBodyOccKeyBuilder::OnNotifGetNewBrowserParent(
    const ObjKey& object, const ZmoRef<QoxNode>&, ZmoRef<QoxNode>& parent,
    QoxBrowserUtil::EInsertionLocationType& location) {
  // A parent that is already chosen is respected. Before the collector exists, the parent stays
  // null.
  if (!parent && object.Peek()->StandsUnderCollector()) {
    parent = collector_;
    location = QoxBrowserUtil::kLastChild;
  }
  return true;
}

bool QoxBodyOccKeyBuilder::OnNotifCanVerifySharedState(const ObjKey& object,
                                                       const ZmoRef<QoxNode>&) const {
  // An object with a source occurrence of its own is refused. For the others the answer is yes
  // only under a derived assembly that has no occurrence derived.
  if (object.Peek()->GetSrcOcc()) return false;
  const auto assembly = ZmoCast<QoxDerivedAssembly>(GetDerCollector());
  return assembly && !assembly.Peek()->HasOccDerived();
}

std::wstring QoxBodyOccKeyBuilder::Dump_Name() const {
  std::wstring name = QoxDerivedCompKeyBuilder::Dump_Name();
  if (collector_) name += L' ' + Quoted(collector_.Peek()->GetBrowserLabel());
  if (const std::wstring state = StateNameOf(GetParent()); !state.empty()) name += L' ' + state;
  return name;
}

void QoxBodyOccKeyBuilder::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedCompKeyBuilder::Dump_Attributes(attributes);
  if (collector_) attributes.AddAttr("%FN7OccLabel", Quoted(collector_.Peek()->GetBrowserLabel()));
  const DerivedState state = GetParent() ? GetParent().Peek()->GetState() : DerivedState::kMixed;
  // This relies on the order of the enumerators: where a new state is put in DerivedState decides
  // whether it is dumped. Intersect has its own spelling here, the others come from kStateNames.
  if (state >= DerivedState::kJoin)
    attributes.AddAttr("%FN6OccState", state == DerivedState::kIntersect
                                           ? L"eStateIntersect"
                                           : StateNameOf(GetParent()));
  attributes.AddAttrBool("ExclBySW", excluded_by_shrinkwrap_);
}

void QoxBodyOccKeyBuilder::Dump_Children(ZmoDumpChildren& children) const {
  QoxDerivedCompKeyBuilder::Dump_Children(children);
  // The collector is listed only among the owned children, since this key builder holds the
  // reference to it.
  if (children.GetKind() == ZmoDumpChildren::kOwned) children.Add(collector_);
}
