/*
 * Computes the browser node of a derived part and restores it from storage. Its accessors go
 * through the copier to the key builder of the source part, or through the children of the node
 * itself. Compute runs the collector's compute first, then either follows the suppression of the
 * body features or looks for failed ones, and leaves one diagnosis at most. Restoring enrols the
 * node for the announcement after loading, and documents of older revisions get further migration
 * steps.
 */
#include "module/derive/documents/derived_part.h"

#include "module/derive/documents/derive_health.h"
#include "module/derive/tree/body_feature_types.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/resources/message_ids.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/storage/migrator.h"

// The revision given here has to stay equal to kRevisionOfToday, by which Fields tells whether an
// older layout must be read.
TVQO_DEFINE(QoxDerivedPart, "{255D7ED7-B5F2-11D3-8503-00C04F6B9CE8}", .revision = 7,
            .reads_older = {0, 1, 2, 3, 4, 5, 6});

namespace {

constexpr const char* kSource = "Derived/DerivedPart";

// Both restore paths enrol in this one factory, which is shared by the derived parts of all
// documents.
QoxDeriveLoadingContextFac g_loading_contexts(L"QoxDerivedParts");

constexpr uint16_t kRevisionOfToday = 7;

// Features made by a surface body initializer do not count here, so they have no say in whether a
// suppressed derive is comatose.
bool BringsBody(const ZmoRef<QoxFeature>& feature) {
  const WyxGUID type = feature.Peek()->GetTemplateGUID();
  return type == QoxDerivedBodyCopier::g_guid || type == QoxWorkBodyInitializer::g_guid;
}

}  // namespace

QoxDerivedPart::QoxDerivedPart(const ZmoRef<QoxFragment>& fragment, std::wstring label)
    : QoxDerivedCollector(fragment, std::move(label)) {}

ZmoRef<QoxDerivedPartCopier> QoxDerivedPart::GetDerivedPartCopier() const {
  return ZmoCast<QoxDerivedPartCopier>(GetDerivedCopier());
}

ZmoRef<QoxDerivedCompKeyBuilder> QoxDerivedPart::GetPrimaryKey() const {
  const auto copier = GetDerivedPartCopier();
  return copier ? copier.Peek()->GetPrimaryKey() : nullptr;
}

QoxReals QoxDerivedPart::GetParameters() const {
  return QoxDerivedCompKeyBuilder::ParameterTargetsIn(GetPrimaryKey());
}

QoxNodes QoxDerivedPart::GetSketches() const {
  QoxNodes sketches;
  GetSketches(sketches);
  return sketches;
}

// Appends to the list and leaves what the caller already has in it.
void QoxDerivedPart::GetSketches(QoxNodes& sketches) const {
  for (auto& sketch : GetChildrenOf<QoxPlanarSketch>()) sketches.push_back(std::move(sketch));
}

QoxNodes QoxDerivedPart::GetSketches3d() const {
  const auto sketches = GetChildrenOf<QoxSketch3d>();
  return {sketches.begin(), sketches.end()};
}

WyxResult QoxDerivedPart::Compute(QoxComputeContext* context) {
  const WyxResult result = QoxDerivedCollector::Compute(context);
  // A directly suppressed derive returns from this branch, so its features are not searched for
  // failures. If the collector's compute failed, the normal path below is taken even when the
  // derive is suppressed.
  if (result.Succeeded() && IsDirectlySuppressed()) {
    auto features = GetChildrenOf<QoxFeature>();
    std::erase_if(features, [](const auto& feature) { return !BringsBody(feature); });
    QoxDerivedUtil::FollowSuppression(*this, features);
    return QoxDerivedUtil::KeepAsDiagnosis(*this, result);
  }
  const WyxResult failed_features = ReportFailedFeatures();
  // Failed features outrank the collector's own result, even if that is an error too, because a
  // single diagnosis is kept.
  return QoxDerivedUtil::KeepAsDiagnosis(*this,
                                         failed_features.Succeeded() ? result : failed_features);
}

// Success means that no feature had to be reported. Otherwise the derive is made sick and the
// posted error is returned for Compute to keep.
WyxResult QoxDerivedPart::ReportFailedFeatures() {
  std::wstring labels;
  for (const auto& child : GetChildrenOf<QoxFeature>()) {
    const QoxFeature& feature = *child.Peek();
    // Suppressed features are passed over, as are surface features, so a failed surface feature
    // alone does not make the derive sick.
    if (feature.IsUnsuppressed() && !feature.IsHealthy() && !feature.IsSurfaceFeature())
      labels += L'\n' + feature.GetBrowserLabel();
  }
  if (labels.empty()) return {};

  SetSick();
  return WyxResult::PostResultN(TvxMessage::kDerivedFeaturesFailed, kSource, {labels});
}

// Until the link relies on an export, the next compute has to tell the source again what to share.
void QoxDerivedPart::OnClearSharedStateSetup() {
  const auto definition = GetCompDef();
  const auto link = definition ? definition.Peek()->GetNlxInstance() : nullptr;
  // Without a definition the base class clears the state at once. With a definition but no link
  // yet, nothing is cleared.
  if (!definition || (link && link.Peek()->ReliesOnExports()))
    QoxDerivedCollector::OnClearSharedStateSetup();
}

void QoxDerivedPart::Fields(ZmoFields& f) {
  if (f.Revision() < kRevisionOfToday && f.IsLoading()) ReadOlderLayout(f);
}

WyxResult QoxDerivedPart::PostRestore(ZmoMetaContext&) {
  g_loading_contexts.Enrol(*this);
  return {};
}

// Its body features have their copier state given by a migrator, up to revision 5.
WyxResult QoxDerivedPart::PostRestoreMigrate(ZmoMetaContext& context) {
  // Each constant is the first revision that no longer needs its step. A node of revision 3 goes
  // through both steps, one of revision 4 or 5 through the migrator alone, and one of revision 6
  // through neither.
  constexpr uint16_t kRevisionWithEditedCopier = 4;
  constexpr uint16_t kRevisionWithCopierStates = 6;
  g_loading_contexts.Enrol(*this);
  const uint16_t revision = context.Revision();
  // The mark goes on the copier, not on this node, since it is the copier that brings the derive
  // up to date.
  if (revision < kRevisionWithEditedCopier && IsOutOfDate() && GetDerivedCopier())
    GetDerivedCopier()->MarkEdited();
  if (revision < kRevisionWithCopierStates)
    if (auto* migration = Zmo::SegmentMigrationContextZmoRef(
            Zmo::SegmentOf(this), ZmoSegmentMigrator::Get(L"QoxDPCStateMigrator")))
      migration->Add(this);
  return {};
}
