
#include "module/derive/bodies/body_key_builder.h"

#include "module/derive/bodies/body_placement.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/component/comp_key_builder.h"
#include "module/storage/meta_type_library.h"
#include "platform/derive/copier.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/states/state_collector.h"

TVQO_DEFINE(QoxTaggingFeatKeyBuilder, "{D589D818-16FA-4CCF-A6CD-C3E30BC46421}");

namespace {

// The kind of a surface feature that makes no body of its own.
constexpr uint32_t kTagsSurfaces = 0;

// Asking each for its outputs and what it consumed records what became of it, for the times when
// the source is closed.
QoxBodies TargetsOf(const QoxDerivedBodyFolderKeyBuilder& folder) {
  QoxBodies targets;
  for (const auto& key : folder.GetBodyKeys()) {
    targets.push_back(key.Peek()->GetTrgBody());
    QoxBodies outputs;
    key.Peek()->GetOutputBodies(outputs);
    QoxBodies consumed;
    key.Peek()->GetConsumedBodies(consumed);
  }
  return targets;
}

void MarkAsSurfaceFeature(const ZmoRef<QoxFeature>& feature, bool is_surface) {
  const auto mark = feature->FindAttribute<QoxSurfaceFeatureAttr>();
  if (is_surface && !mark) Zmo::New<QoxSurfaceFeatureAttr>(feature, feature, kTagsSurfaces);
  if (!is_surface && mark) feature->DeleteAttribute(mark);
}

}  // namespace

void QoxTaggingFeatKeyBuilder::PlaceInBrowser(const ZmoRef<QoxFeature>& feature,
                                              const ZmoRef<QoxDerivedCollector>& derive) {
  if (!feature || !derive) return;
  QoxBrowserUtil::DoReorderSurgery(feature, derive, QoxBrowserUtil::kLastChild);
  QoxBrowserUtil::HideBrowserChild(derive, feature);
  derive->GetFragment()->DependencyChange(derive);
}

ZmoRef<QoxFeature> QoxTaggingFeatKeyBuilder::GetFeature() const {
  return ZmoCast<QoxFeature>(GetTrgNode());
}

ZmoRef<QoxStateCollector> QoxTaggingFeatKeyBuilder::GetTaggingStateCollector() const {
  const auto feature = GetFeature();
  if (!feature) return nullptr;
  const QoxFragment& fragment = *feature.Peek()->GetFragment().Peek();
  const auto listed = fragment.GetImmediateKindOfPredecessor<QoxBodyStateSet>(feature);
  return listed ? fragment.GetImmediateKindOfPredecessor<QoxStateCollector>(listed) : nullptr;
}

// A tagging feature of an earlier release has its list without a collector: the list stays, and
// gets one.
ZmoRef<QoxStateCollector> QoxTaggingFeatKeyBuilder::NewTaggingStateCollector(
    const ZmoRef<QoxFeature>& feature) const {
  auto listed = feature->GetState<QoxBodyStateSet>(QoxBodyInitializer::kBodies);
  if (!listed) {
    listed = Zmo::New<QoxBodyStateSet>(feature, feature->GetFragment());
    feature->SetState(QoxBodyInitializer::kBodies, listed);
    GetCopier()->AddToNewNodes(listed);
  }
  const auto collector = Zmo::New<QoxStateCollector>(feature, listed, feature->GetFragment());
  GetCopier()->AddToNewNodes(collector);
  return collector;
}

bool QoxTaggingFeatKeyBuilder::CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const {
  return ZmoIs<QoxBodyKeyBuilder>(other) || ZmoRef(this) < other;
}

DestroyVerdict QoxTaggingFeatKeyBuilder::CanDestroy(const HlxRootDerivedNode* root) const {
  const auto folder = FindParentKeyBuilder<QoxDerivedBodyFolderKeyBuilder>();
  if (folder && !folder.Peek()->GetBodyKeys().empty()) return DestroyVerdict::kKeep;
  const auto* part_root = dynamic_cast<const TvxRootDPNode*>(root);
  const auto* node = part_root ? part_root->GetFolderNode(FolderType::kSolidBodies) : nullptr;
  return !node || node->IsExcluded() ? DestroyVerdict::kDestroy : DestroyVerdict::kKeep;
}

bool QoxTaggingFeatKeyBuilder::OnBuildNode(const ZmoRef<QoxNode>& node,
                                           const ZmoRef<QoxFragment>& fragment) {
  const auto feature = QoxDerivedBodyUtil::NewFeature(fragment, QoxBodyInitializer::g_guid);
  if (!feature) return false;
  if (const auto component = FindParentKeyBuilder<QoxDerivedCompKeyBuilder>())
    component->GiveTaggingFeatureId(feature);
  SetTrgNode(feature);
  QoxDerivedBodyUtil::RecordFeature(feature);
  return QoxDerivedCoreOnlyObjKeyBuilder::OnBuildNode(node, fragment);
}

bool QoxTaggingFeatKeyBuilder::OnUpdateNode(QoxComputeContext* context, const ZmoRef<QoxNode>& node,
                                            bool& built) {
  const auto feature = GetFeature();
  const auto folder = FindParentKeyBuilder<QoxDerivedBodyFolderKeyBuilder>();
  if (!feature || !folder) return false;

  // The questions to each body read the list of the last compute, so they come before it empties.
  const QoxBodies targets = TargetsOf(*folder);
  auto collector = GetTaggingStateCollector();
  if (collector) {
    collector->RemoveAll();
    GetCopier()->AddToEditedNodes(collector);
    GetCopier()->AddToEditedNodes(collector->StateSet());
  } else {
    collector = NewTaggingStateCollector(feature);
  }
  const auto listed = ZmoCast<QoxBodyStateSet>(collector->StateSet());
  if (!listed) return false;
  for (const auto& target : targets) collector->Add(target);
  listed->SetBodies(targets);
  feature->SetState(QoxBodyInitializer::kBodies, listed);
  QoxDerivedBodyUtil::RecordFeature(feature);
  MarkAsSurfaceFeature(feature, GetDerCollector()->Has(CollectorFlag::kWorkSurface));
  folder->SetBodyCompute(false);
  return QoxDerivedCoreOnlyObjKeyBuilder::OnUpdateNode(context, node, built);
}

bool QoxTaggingFeatKeyBuilder::OnUpdateBrowser(bool) {
  PlaceInBrowser(GetFeature(), GetDerCollector());
  return true;
}
