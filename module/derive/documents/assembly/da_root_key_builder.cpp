/*
 * Carries a derived assembly's root through its compute. Synchronizing may add a shared body leaf,
 * OnCompute points the link at the chosen source before the base class works, and OnFinalCompute
 * arranges and labels the browser. In between, OnNotifUpdateBrowser labels objects one at a time,
 * drawing on numbering_ when a rename prefix is set and on default labels otherwise. The numbers
 * therefore depend on the order in which objects are reported, and OnFinalCompute clears them for
 * the next compute.
 */
#include "module/derive/documents/assembly/da_root_key_builder.h"

#include "module/derive/documents/assembly/assembly_label.h"
#include "module/derive/documents/assembly/da_browser_order.h"
#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/occurrence_kinds.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/derive/tree/root/root_node.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/base/resources.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature.h"
#include "platform/model/sketches/planar_sketch.h"

TVQO_DEFINE(QoxDARootKeyBuilder, "{5BE20B76-2763-4488-8116-70EEEB9ADF2E}");

namespace {

constexpr WyxStringResource kNamelessSurface(TvxMessage::kNamelessSurfaceName);
constexpr WyxStringResource kNamelessSketch(TvxMessage::kNamelessSketchName);
constexpr size_t kLongestLabel = 63;

// The numbers tell labels apart, so it is the stem that gives way.
std::wstring Numbered(const std::wstring& stem, const std::wstring& numbers) {
  // A stem of 70 characters with the numbers "2:13" is cut to 59, which gives 63 in all. A shorter
  // stem stays whole, because substr stops at its end. The subtraction is unsigned, so numbers
  // must not be longer than kLongestLabel.
  return stem.substr(0, kLongestLabel - numbers.size()) + numbers;
}

bool IsReducedMemoryEnt(const ZmoRef<QoxBaseDerivedEnt>& ent) {
  return TvxOccurrenceKinds::IsSharedBodyKey(ent.Peek()->GetSrcInfo());
}

bool ShowsOneBody(const QoxDerivedAssembly& assembly) {
  return assembly.Has(CollectorFlag::kReducedMemory) || assembly.Has(CollectorFlag::kWorkSurface);
}

// Works on a copy of the child list: what the filter drops is neither sorted nor considered for
// hiding, but it is not removed from the assembly.
void ArrangeBrowser(const ZmoRef<QoxDerivedAssembly>& assembly) {
  if (!assembly->GetDerivedCopier()) return;
  const QoxDerivedCopier& copier = *assembly->GetDerivedCopier().Peek();
  QoxNodes children = assembly->GetChildren();
  std::erase_if(children, [&](const ZmoRef<QoxNode>& child) {
    // Must come before the other tests, so that a node the copier counts as deleted stays in the
    // list whatever its kind.
    if (copier.IsDeletedNode(child)) return false;
    const auto folder = ZmoCast<QoxDerivedOccDataCollector>(child);
    return folder ? !folder.Peek()->GetKeyBuilder() : !ZmoIs<QoxFeature>(child);
  });
  SortDerivedAssemblyChildren(children);
  if (children.size() > 1) QoxBrowserUtil::SortChildNodes(assembly, children);

  for (const auto& child : children) {
    bool is_hidden = ZmoIs<QoxFeature>(child) && ShowsOneBody(*assembly);
    if (const auto folder = ZmoCast<QoxDerivedOccDataCollector>(child)) {
      const auto& key = folder.Peek()->GetKeyBuilder();
      const TvxOccurrenceKey* occurrence = TvxOccurrenceKey::Of(key);
      // The filter above has already dropped folders without a key builder, except deleted ones,
      // so a missing key here means a deleted folder, and that is hidden.
      is_hidden = !key || (occurrence && !occurrence->IsBrowserVisible());
    }
    if (is_hidden) QoxBrowserUtil::HideBrowserChild(assembly, child);
  }
}

// The assembly, the reduced-memory folder and that folder's feature are labelled as one set, so
// with a rename prefix all of them show the same text.
WyxResult LabelAssembly(const ZmoRef<QoxDerivedAssembly>& assembly) {
  QoxNodeSet nodes = {assembly};
  if (const auto body = assembly->GetReducedMemoryBodyNode())
    nodes.AddAll(QoxNodes{body, body->GetDerivedOccFeature()});
  if (assembly->GetRenamePrefix().empty()) {
    for (const auto& node : nodes) node->MakeDefaultBrowserLabel();
    return {};
  }
  std::wstring label;
  // The label is found before any node is touched, so a failure leaves every node with the label
  // it had.
  const WyxResult found =
      TvxAssemblyLabel::Find(assembly->GetFragment(), assembly->GetBrowserLabel(), label);
  if (!found.Succeeded()) return found;
  for (const auto& node : nodes) node->SetBrowserLabel(label);
  return {};
}

}  // namespace

ZmoRef<QoxDerivedAssembly> QoxDARootKeyBuilder::GetDA() const {
  return ZmoCast<QoxDerivedAssembly>(GetDerCollector());
}

bool QoxDARootKeyBuilder::OnCanVerifySharedState() const {
  const auto assembly = GetDA();
  return assembly && !assembly.Peek()->HasOccDerived();
}

bool QoxDARootKeyBuilder::OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) {
  ZmoRef<QoxBaseDerivedEnt> last;
  for (const auto& child : children) {
    if (IsReducedMemoryEnt(child))
      last = child;
    else
      order.push_back(child);
  }
  if (last) order.push_back(last);
  return true;
}

// The leaf is added only if the primary key has children and no child key is a shared body key
// yet, so synchronizing again does not add a second one. The base class runs last and finds the
// leaf already in place.
bool QoxDARootKeyBuilder::OnPostSynchronize(const HlxBaseDerivedNode* node, QoxNodeSet& nodes) {
  const auto assembly = GetDA();
  const auto copier = assembly ? assembly->GetDerivedAssemblyCopier() : nullptr;
  const auto primary = copier ? copier->GetPrimaryKey() : nullptr;
  if (primary && !primary->GetMultiEnt().Peek()->GetChildren().empty() &&
      std::ranges::none_of(GetChildKeys(), TvxOccurrenceKinds::IsSharedBodyKey)) {
    // A work surface wants the leaf in any case, reduced memory only while the copier's IsMSB() is
    // off.
    const bool is_wanted = assembly->Has(CollectorFlag::kWorkSurface) ||
                           (assembly->Has(CollectorFlag::kReducedMemory) && !copier->IsMSB());
    if (is_wanted) TvxOccurrenceKinds::AddSharedBodyLeaf(*GetMultiEnt());
  }
  return QoxDerivedKeyBuilder::OnPostSynchronize(node, nodes);
}

// While the derive is edited, its link follows the source that the editor chose. The positional
// representation that it chose is recorded on the link before the tree synchronizes.
WyxResult QoxDARootKeyBuilder::OnCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  const auto* root = dynamic_cast<const TvxRootDerCompNode*>(GetCopier()->GetRootNode());
  const auto assembly = GetDA();
  const auto definition = assembly ? assembly->GetCompDef() : ZmoRef<QoxComponentDef>();
  const auto link = definition ? definition->GetNlxInstance() : ZmoRef<NlxInstance>();
  // The comparison keeps a compute from retargeting a link whose source has not changed.
  if (root && link && root->GetSrcRoot() && GetSrcRootComp() != root->GetSrcRoot())
    link->Retarget(root->GetSrcRoot());
  return QoxDerCompRootKeyBuilder::OnCompute(context, nodes);
}

// A labelling failure does not stop the base class from finishing, but it is the result returned,
// ahead of whatever the base reports.
WyxResult QoxDARootKeyBuilder::OnFinalCompute(QoxComputeContext* context, QoxNodeSet& nodes) {
  WyxResult labelled;
  if (const auto assembly = GetDA()) {
    ArrangeBrowser(assembly);
    labelled = LabelAssembly(assembly);
  }
  // Cleared even if labelling failed, so that labels numbered after this start again at 1.
  numbering_ = {};
  const WyxResult result = QoxDerCompRootKeyBuilder::OnFinalCompute(context, nodes);
  return labelled.Succeeded() ? result : labelled;
}

bool QoxDARootKeyBuilder::OnNotifUpdateBrowser(const ObjKey& object, bool) {
  const auto assembly = GetDA();
  if (assembly && !assembly.Peek()->GetRenamePrefix().empty()) {
    NumberObject(object);
    NumberOccurrence(object, assembly.Peek()->GetRenamePrefix());
    return true;
  }
  if (const auto feature = object->GetTrgNode(); TvxOccurrenceFeature::Is(feature))
    feature->MakeDefaultBrowserLabel();
  const TvxOccurrenceKey* occurrence = TvxOccurrenceKey::Of(object->GetParentCompSrcKey());
  if (occurrence && occurrence->GetDataCollector())
    occurrence->GetDataCollector()->MakeDefaultBrowserLabel();
  return true;
}

void QoxDARootKeyBuilder::NumberObject(const ObjKey& object) {
  const auto target = object->GetTrgNode();
  const bool is_surface = TvxOccurrenceKinds::IsSurfaceKey(object);
  // Objects that get no numbered label leave before the counter moves, so they cause no gaps.
  if (!target || (!is_surface && !ZmoIs<QoxPlanarSketch>(target))) return;
  // The count belongs to the entity two levels above the object, and surfaces and sketches share
  // it: a surface followed by a sketch there get 1 and 2.
  const size_t number = ++numbering_.objects[object->GetParent()->GetParent()];
  target->SetBrowserLabel(
      Numbered(is_surface ? kNamelessSurface : kNamelessSketch, std::to_wstring(number)));
}

void QoxDARootKeyBuilder::NumberOccurrence(const ObjKey& object, const std::wstring& prefix) {
  const ZmoRef<QoxDerivedCompKeyBuilder> key = object->GetParentCompSrcKey();
  const TvxOccurrenceKey* occurrence = TvxOccurrenceKey::Of(key);
  const auto source = occurrence ? key->GetSrcComp() : nullptr;
  if (!ZmoIs<QoxPart>(source)) return;

  // Whichever of its objects computes first numbers the occurrence.
  std::wstring& label = numbering_.occurrence_labels[key];
  if (label.empty()) {
    Numbering::Component& component = numbering_.components[source];
    // The lookup above has already inserted the component, so size() includes it: the first part
    // gets 1, the second 2. The third occurrence of the second part, with the prefix "P", becomes
    // "P2:3".
    if (component.number == 0) component.number = numbering_.components.size();
    label = Numbered(prefix, std::to_wstring(component.number) + L":" +
                                 std::to_wstring(++component.occurrences));
    if (const auto& folder = occurrence->GetDataCollector()) folder->SetBrowserLabel(label);
  }
  // Stands outside the block above because the label may have been made by an earlier object, and
  // this object's feature still needs it.
  if (const auto feature = object->GetTrgNode(); TvxOccurrenceFeature::Is(feature))
    feature->SetBrowserLabel(label);
}
