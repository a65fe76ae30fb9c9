/*
 * Computes the browser node of a derived assembly and answers questions about what stands below
 * it. The queries walk the browser children and look inside occurrence folders; the copier tells
 * which features are about to go and which source each one came from. Compute runs the base
 * collector first and then drops the copier's cached bodies. After that it either passes
 * suppression on, or reports failed features and, for a work surface with a live link, takes mass
 * properties.
 */
#include "module/derive/documents/assembly/derived_assembly.h"

#include "module/derive/documents/assembly/da_revisions.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "module/derive/documents/assembly/derived_assembly_util.h"
#include "module/derive/documents/derive_health.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/documents/component.h"
#include "platform/model/features/feature.h"
#include "platform/model/representations/substitute.h"
#include "platform/model/states/transform.h"
#include "platform/services/mass_prop.h"
#include "platform/storage/database.h"

// A change to what Fields stores needs a new revision here, with the present one added to the list
// of older ones that can still be read.
TVQO_DEFINE(QoxDerivedAssembly, "{27ECB60F-30C3-11D4-8519-00C04F6B9CE8}", .revision = 17,
            .reads_older = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});

namespace {

// Object flags.
constexpr uint32_t kRestructurePending = 0x1000000;
// The two flags are separate bits, so setting or clearing one leaves the other as it was.
constexpr uint32_t kIsShrinkwrap = 0x2000000;

constexpr uint32_t kDerivedAssemblyObjectType = 0x500AD00;
constexpr uint32_t kShrinkwrapObjectType = 0x502D700;
constexpr const char* kSource = "Derived/DerivedAssembly";

// A flag shows in the dump only if it has a row here; kLegacySingleBody, for one, has none.
constexpr std::pair<ShrinkwrapFlag, const wchar_t*> kDumpedFlags[] = {
    {ShrinkwrapFlag::kRemoveGeomByVis, L"RemoveGeomByVisibility"},
    {ShrinkwrapFlag::kRemoveWholePartOnly, L"RemoveWholePartOnly"},
    {ShrinkwrapFlag::kIgnoreSurfForVis, L"IgnoreSurfForVisibility"},
    {ShrinkwrapFlag::kRemovePartBySize, L"RemovePartBySize"},
    {ShrinkwrapFlag::kPatchExternalHole, L"PatchExternalHole"},
    {ShrinkwrapFlag::kPatchAllExternalHole, L"PatchAllExternalHole"},
    {ShrinkwrapFlag::kRemoveFaceByVis, L"RemoveFaceByVis"},
    {ShrinkwrapFlag::kCopyMasterLODMassProps, L"CopyMasterLODMassProps"},
    {ShrinkwrapFlag::kRemoveInternalVoids, L"RemoveInternalVoids"},
};

QoxDeriveLoadingContextFac g_loading_contexts(L"QoxDerivedAssemblies");

// Looks at direct children only and passes over those that are not a T, so the result can be
// shorter than the browser list but keeps its order.
template <typename T>
std::vector<ZmoRef<T>> BrowserChildrenOf(const ZmoRef<QoxNode>& parent) {
  std::vector<ZmoRef<T>> found;
  for (const auto& child : QoxBrowserUtil::GetBrowserChildren(parent))
    if (auto typed = ZmoCast<T>(child)) found.push_back(std::move(typed));
  return found;
}

}  // namespace

QoxDerivedAssembly::QoxDerivedAssembly(const ZmoRef<QoxFragment>& fragment, std::wstring label)
    : QoxDerivedCollector(fragment, std::move(label)) {
  SetOutOfDate();
  SetBirthday(0);
}

// Can be null, so callers test the result before they use it.
ZmoRef<QoxDerivedAssemblyCopier> QoxDerivedAssembly::GetDerivedAssemblyCopier() const {
  return ZmoCast<QoxDerivedAssemblyCopier>(GetDerivedCopier());
}

bool QoxDerivedAssembly::IsShrinkwrap() const { return IsFlagOn(kIsShrinkwrap); }

void QoxDerivedAssembly::SetIsShrinkwrap(bool is) {
  is ? SetFlag(kIsShrinkwrap) : UnsetFlag(kIsShrinkwrap);
}

// Without a copier that has a component definition the answer is no, and the part is not asked.
bool QoxDerivedAssembly::IsSubstitute() const {
  const QoxDerivedCopier* copier = GetDerivedCopier().Peek();
  return copier && copier->GetCompDef() &&
         QoxSubstituteAttribute::IsSubstitute(QoxDerivedAssyUtil::GetPart(this));
}

bool QoxDerivedAssembly::IsAssyRestructure() const { return IsFlagOn(kRestructurePending); }

// Only setting the flag marks the node out of date. The copier clears it in the middle of an
// update, and marking the node then would ask for yet another one.
void QoxDerivedAssembly::SetAssyRestructure(bool pending) {
  if (!pending) return UnsetFlag(kRestructurePending);
  SetFlag(kRestructurePending);
  SetOutOfDate();
}

// The type follows the flag, so it changes as soon as SetIsShrinkwrap does.
uint32_t QoxDerivedAssembly::GetObjectType() const {
  return IsShrinkwrap() ? kShrinkwrapObjectType : kDerivedAssemblyObjectType;
}

std::vector<ZmoRef<QoxDerivedOccDataCollector>> QoxDerivedAssembly::GetOccurrenceDataCollectors()
    const {
  return BrowserChildrenOf<QoxDerivedOccDataCollector>(this);
}

// A folder contributes its children, and any other child stands for itself. With a folder holding
// features a and b, followed by a bare feature c, the result is a, b, c.
QoxDerivedAssembly::Features QoxDerivedAssembly::GetOccurrenceFeatures(Which which) const {
  const QoxDerivedCopier* copier = GetDerivedCopier().Peek();
  Features features;
  for (const auto& child : QoxBrowserUtil::GetBrowserChildren(this)) {
    const auto folder = ZmoCast<QoxDerivedOccDataCollector>(child);
    for (const auto& node : folder ? folder.Peek()->GetChildren() : QoxNodes{child}) {
      const auto feature = ZmoCast<QoxFeature>(node);
      // Without a copier no feature counts as about to be deleted, and all occurrence features
      // remain.
      if (!TvxOccurrenceFeature::Is(feature) || (copier && copier->IsDeletedNode(feature)))
        continue;
      if (which == kAllFeatures || feature.Peek()->IsUnsuppressed()) features.push_back(feature);
    }
  }
  return features;
}

// Starts from the unsuppressed features, so a suppressed one is not reported, whatever its health.
QoxDerivedAssembly::Features QoxDerivedAssembly::GetFailedFeatures() const {
  Features features = GetOccurrenceFeatures(kUnsuppressedOnly);
  std::erase_if(features, [](const auto& feature) { return feature.Peek()->IsHealthy(); });
  return features;
}

QoxDerivedAssembly::Features QoxDerivedAssembly::GetSurfAndCompFeatures() const {
  Features features = BrowserChildrenOf<QoxFeature>(this);
  std::erase_if(features, std::not_fn(QoxDerivedAssyUtil::IsCompositeDeriveSurfaceFeature));
  return features;
}

ZmoRef<QoxDerivedOccDataCollector> QoxDerivedAssembly::GetReducedMemoryBodyNode() const {
  for (const auto& folder : GetOccurrenceDataCollectors())
    if (folder.Peek()->IsReducedMemoryBodyNode()) return folder;
  return {};
}

// In doubt the answer is yes: without a copier or a primary key it returns true. Only a primary
// key without component keys below it gives false.
bool QoxDerivedAssembly::HasOccDerived() const {
  const auto copier = GetDerivedAssemblyCopier();
  const auto primary = copier ? copier.Peek()->GetPrimaryKey() : nullptr;
  return !primary || !primary.Peek()->GetChildKeysOf<QoxDerivedCompKeyBuilder>().empty();
}

WyxResult QoxDerivedAssembly::Compute(QoxComputeContext* context) {
  const WyxResult result = QoxDerivedCollector::Compute(context);
  // The bodies serve a single compute, so they are dropped before the result is looked at, and a
  // failed compute does not keep them either.
  if (const auto copier = GetDerivedAssemblyCopier()) copier->WorkingSet().ClearCachedBodies();
  // A suppressed derive passes its state to its features and returns here, so their failures are
  // not reported and no mass properties are taken.
  if (result.Succeeded() && IsDirectlySuppressed()) {
    QoxDerivedUtil::FollowSuppression(*this, GetOccurrenceFeatures());
    return QoxDerivedUtil::KeepAsDiagnosis(*this, result);
  }
  // Runs even when the base compute has failed. An error from the features then replaces the base
  // result; if no feature failed, the base result stands.
  const WyxResult failed_features = ReportFailedFeatures();
  if (failed_features.Succeeded() && Has(CollectorFlag::kWorkSurface) && IsLinkLive())
    TakeMassProps();
  return QoxDerivedUtil::KeepAsDiagnosis(*this,
                                         failed_features.Succeeded() ? result : failed_features);
}

void QoxDerivedAssembly::TakeMassProps() const {
  const SvxMassProp* service = SvxMassProp::Get();
  const auto copier = GetDerivedAssemblyCopier();
  if (!service || !copier || !copier.Peek()->GetTransform()) return;
  const auto source = shrinkwrap_.Has(ShrinkwrapFlag::kCopyMasterLODMassProps)
                          ? SvxMassProp::Source::kMasterLevelOfDetail
                          : SvxMassProp::Source::kLinkedLevelOfDetail;
  // The determinant of a uniform scaling is the cube of its factor, so a factor of 2 gives 8, and
  // the cube root gives 2 again. The absolute value drops the minus sign that a mirroring
  // transform brings.
  const double scale =
      std::cbrt(std::abs(copier.Peek()->GetTransform().Peek()->GetTransform().det()));
  // The first feature that has a body takes the properties, and the loop ends there.
  for (const auto& feature : GetOccurrenceFeatures())
    if (const auto surfaces = feature.Peek()->GetState<QoxMultiBody>(QoxDerivedOccBoolean::kBody))
      return service->TakeFromSource(surfaces, copier.Peek()->GetSourceInstance(), source, scale);
}

WyxResult QoxDerivedAssembly::ReportFailedFeatures() {
  const Features failed = GetFailedFeatures();
  // An empty result counts as success and leaves the health of the node alone.
  if (failed.empty()) return {};
  SetSick();

  const auto copier = GetDerivedAssemblyCopier();
  // Labels are gathered by source component, so two failed features of one source share one
  // document entry with two indented lines. A feature without a key builder is missing from the
  // list, but the node is sick all the same.
  std::map<ZmoRef<QoxComponent>, std::wstring> labels_by_source;
  for (const auto& feature : failed)
    if (const auto key = copier ? copier.Peek()->FindSrcKeyOf(feature) : nullptr)
      labels_by_source[key.Peek()->GetSrcOccComp()] +=
          L"\n    " + feature.Peek()->GetBrowserLabel();

  std::wstring list;
  for (const auto& [source, labels] : labels_by_source)
    if (const ZmoDatabase* document = Zmo::DatabaseOf(source))
      list += L"\n[\t" + document->Location().FilePath() + L"\t]" + labels;
  return WyxResult::PostResultN(TvxMessage::kDerivedFeaturesFailed, kSource, {list});
}

void QoxDerivedAssembly::Dump_Attributes(ZmoDumpAttrs& attributes) const {
  QoxDerivedCollector::Dump_Attributes(attributes);
  for (const auto& [flag, name] : kDumpedFlags)
    if (shrinkwrap_.Has(flag)) attributes.AddAttr("ShrinkWrapFlags", std::wstring(name));
  attributes.AddAttr("VisibilityPercent", shrinkwrap_.visibility_percent);
  attributes.AddAttr("SmallPartSizeRatio", shrinkwrap_.small_part_size_ratio);
  attributes.AddAttr("MaxHolePerimeter", shrinkwrap_.max_hole_perimeter);
  attributes.AddAttr("MinHolePerimeter", shrinkwrap_.min_hole_perimeter);
  attributes.AddAttr("MaxFilletRadius", shrinkwrap_.max_fillet_radius);
  attributes.AddAttr("MaxChamferDistance", shrinkwrap_.max_chamfer_distance);
}

void QoxDerivedAssembly::Fields(ZmoFields& f) {
  // The calls below are the stored layout: their order must not change within a revision. Packets
  // of older revisions go to OlderFields and read nothing here.
  if (f.Revision() < QoxDARevision::kAssemblyCurrent) return OlderFields(f);
  f(shrinkwrap_.small_part_size_ratio);
  f(shrinkwrap_.max_hole_perimeter);
  f(shrinkwrap_.min_hole_perimeter);
  f(shrinkwrap_.visibility_percent);
  f(shrinkwrap_.flags);
  f(shrinkwrap_.max_fillet_radius);
  f(shrinkwrap_.max_chamfer_distance);
  f(shrinkwrap_.rename_prefix);
  f(shrinkwrap_.bbox_diagonal);
  f(shrinkwrap_.max_cut_loop_perimeter);
}

// Enrols each node that is restored, so that nodes loaded together can be found through the shared
// loading contexts.
WyxResult QoxDerivedAssembly::PostRestore(ZmoMetaContext&) {
  g_loading_contexts.Enrol(*this);
  return {};
}

void QoxDerivedAssembly::EnrolInLoadingContext() { g_loading_contexts.Enrol(*this); }
