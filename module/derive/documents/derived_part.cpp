#include "module/derive/documents/derived_part.h"

#include <algorithm>

#include "module/derive/bodies/body_feature_types.h"
#include "module/derive/documents/derived_part_copier.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/derive/tree/object/obj_key_builder.h"
#include "module/startup/meta_type_library.h"
#include "platform/model/core/node_event.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/component_def.h"
#include "platform/model/features/feature.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/sketch3d.h"
#include "platform/storage/loading.h"

TVQO_DEFINE(QoxDerivedPart, "{255D7ED7-B5F2-11D3-8503-00C04F6B9CE8}", .revision = 7);

namespace {

constexpr uint32_t kFeaturesFailed = 0xE03901A0;
constexpr const char* kSource = "Derived/DerivedPart";
constexpr const wchar_t* kLoadingContextName = L"QoxDerivedParts";

// Announces the derived parts that were stored in any state but up to date.
class QoxDerivedPartLoadingContext : public ZmoSegmentLoadingContextZmoRef {
 public:
  void Complete() override {
    for (size_t i = 0; i < Objects(); ++i)
      if (const auto part = ZmoCast<QoxNode>(Object(i)))
        QoxNodeEvent::Post(part, QoxNodeEvent::kHealthChanged);
  }
};

class QoxDerivedPartLoadingContextFac : public ZmoSegmentLoadingContextZmoRefFactory {
 public:
  QoxDerivedPartLoadingContextFac() : ZmoSegmentLoadingContextZmoRefFactory(kLoadingContextName) {}

  std::unique_ptr<ZmoSegmentLoadingContextZmoRef> Create(ZmoSegment&) override {
    return std::make_unique<QoxDerivedPartLoadingContext>();
  }
};

QoxDerivedPartLoadingContextFac g_loading_context_factory;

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
  const auto primary = GetPrimaryKey();
  const auto folder = primary ? primary.Peek()->FindFolderKey(FolderType::kParameters) : nullptr;
  QoxReals parameters;
  if (!folder) return parameters;
  for (const auto& key : folder.Peek()->GetLeafKeys())
    if (auto real = ZmoCast<QoxReal>(key.Peek()->GetTrgNode()))
      parameters.push_back(std::move(real));
  return parameters;
}

QoxNodes QoxDerivedPart::GetSketches() const {
  const auto sketches = GetChildrenOf<QoxPlanarSketch>();
  return {sketches.begin(), sketches.end()};
}

QoxNodes QoxDerivedPart::GetSketches3d() const {
  const auto sketches = GetChildrenOf<QoxSketch3d>();
  return {sketches.begin(), sketches.end()};
}

WyxResult QoxDerivedPart::Compute(QoxComputeContext* context) {
  const WyxResult result = QoxDerivedCollector::Compute(context);
  if (result.Succeeded() && IsDirectlySuppressed()) {
    FollowSuppressionOfBodies();
    return {};
  }
  const WyxResult failed_features = ReportFailedFeatures();
  return failed_features.Succeeded() ? result : failed_features;
}

void QoxDerivedPart::FollowSuppressionOfBodies() {
  auto features = GetChildrenOf<QoxFeature>();
  std::erase_if(features, [](const auto& feature) { return !BringsBody(feature); });
  if (features.empty()) return;

  if (std::ranges::all_of(features,
                          [](const auto& f) { return f.Peek()->IsDirectlySuppressed(); })) {
    for (const auto& feature : features)
      if (const auto body = feature->GetOutputBody()) body->SetHealthy();
    return SetComatose();
  }
  // The features that are still suppressed stay so.
  QoxDirectedConstraint::SetUnsuppressed();
  SetHealthy();
  if (Has(CollectorFlag::kSourceMissing)) SetSick();
  QoxNodeEvent::Post(this, QoxNodeEvent::kHealthChanged);
}

WyxResult QoxDerivedPart::ReportFailedFeatures() {
  std::wstring labels;
  for (const auto& child : GetChildrenOf<QoxFeature>()) {
    const QoxFeature& feature = *child.Peek();
    if (feature.IsUnsuppressed() && !feature.IsHealthy() && !feature.IsSurfaceFeature())
      labels += L'\n' + feature.GetBrowserLabel();
  }
  if (labels.empty()) return {};

  SetSick();
  const WyxResult failure = WyxResult::PostResultN(kFeaturesFailed, kSource, {labels});
  WyxHospital::AdmitPatient(this, WyxDiagnosis(failure));
  return failure;
}

// Until something is bound, the next compute has to tell the source again what to share.
void QoxDerivedPart::OnClearSharedStateSetup() {
  const auto definition = GetCompDef();
  if (!definition || !definition.Peek()->GetNlxInstance().Peek()->GetBoundNodes().empty())
    QoxDerivedCollector::OnClearSharedStateSetup();
}

WyxResult QoxDerivedPart::PostRestore(ZmoMetaContext&) {
  if (IsLinkLive() && !IsOutOfDate()) return {};
  if (IsLinkLive()) MarkEdited();
  if (auto* context = Zmo::SegmentLoadingContextZmoRef(kLoadingContextName)) context->Add(this);
  return {};
}
