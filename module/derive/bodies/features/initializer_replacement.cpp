#include "module/derive/bodies/features/initializer_replacement.h"

#include <algorithm>

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/bodies/features/feature_interfaces.h"
#include "module/derive/documents/derived_labels.h"
#include "module/derive/documents/derived_part.h"
#include "platform/model/bodies/body.h"
#include "platform/model/bodies/matched_body.h"
#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node_event.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/features/pattern.h"
#include "platform/model/states/state_collector.h"
#include "platform/model/styles/ff_color.h"
#include "platform/model/templates/template_factory.h"
#include "platform/naming/name_util.h"

namespace QoxDerivedBodyUtil {
namespace {

// The colour that the initializer gave the derived body, which the new feature takes over.
ZmoRef<QoxFFColor> FeatureColourOf(const QoxFragment& fragment,
                                   const ZmoRef<QoxFeature>& initializer) {
  for (const auto& colour : fragment.GetImmediateKindOfSuccessors<QoxFFColor>(initializer))
    if (colour.Peek()->GetKind() == QoxFFColor::kFeature) return colour;
  return {};
}

void MoveColour(const ZmoRef<QoxFFColor>& colour, const ZmoRef<QoxFeature>& feature) {
  if (!colour) return;
  Zmo::New<QoxFFColor>(feature, feature, QoxFFColor::kFeature, colour.Peek()->GetColorName());
  Zmo::Destroy(colour);
}

// A pattern that repeated the initializer repeats the feature that took over its work, in its
// place.
void ReplaceInPatterns(const QoxFragment& fragment, const ZmoRef<QoxFeature>& initializer,
                       const ZmoRef<QoxFeature>& feature) {
  for (const auto& listed :
       fragment.GetImmediateKindOfSuccessors<QoxPatternedFeatures>(initializer)) {
    auto features = listed.Peek()->GetFeatures();
    std::ranges::replace(features, initializer, feature);
    const auto replacement =
        Zmo::New<QoxPatternedFeatures>(listed, listed->GetFragment(), features);
    for (const auto& pattern : fragment.GetImmediateKindOfSuccessors<QoxFeature>(listed))
      if (IsOfType(pattern, QoxPattern::g_guid)) pattern->ReplaceInputState(listed, replacement);
    Zmo::Destroy(listed);
  }
}

// The kinds of surface feature: one that makes its surface, and one that only tags the names.
constexpr uint32_t kMakesSurface = 1;
constexpr uint32_t kTagsSurfaces = 0;

void MarkAsSurfaceFeature(const ZmoRef<QoxFeature>& feature, uint32_t kind) {
  if (const auto mark = feature->FindAttribute<QoxSurfaceFeatureAttr>())
    mark->SetKind(kind);
  else
    Zmo::New<QoxSurfaceFeatureAttr>(feature, feature, kind);
}

}  // namespace

ZmoRef<QoxFeature> SplitWorkSurfaceInitializer(const ZmoRef<QoxFeature>& initializer,
                                               const ZmoRef<QoxBody>& body,
                                               const ZmoRef<QoxDerivedPart>& derive) {
  if (!initializer || !body || !derive || initializer->GetStates().size() != 2) return {};
  const auto fragment = initializer->GetFragment();
  const auto part = fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
  const auto surface = initializer->GetState<QoxBody>(QoxDerivedBodyCopier::kTargetBody);
  const auto tagging = ZmoTemplateMgr::GetTemplate(QoxBodyInitializer::g_guid);
  if (!part || !surface || !tagging) return {};
  const auto feature = NewFeature(fragment, QoxWorkBodyInitializer::g_guid);
  if (!feature) return {};

  // The initializer lists the surface whose names it tags; the surface is no longer its result.
  const auto listed = Zmo::New<QoxBodyStateSet>(initializer, fragment, QoxBodies{surface});
  Zmo::New<QoxStateCollector>(initializer, listed, fragment)->Add(surface);
  initializer->RerouteTemplate(tagging);
  initializer->ClearAllStates();
  initializer->SetState(QoxBodyInitializer::kBodies, listed);
  MarkAsSurfaceFeature(initializer, kTagsSurfaces);

  QoxNodeEvent::Post(feature, QoxNodeEvent::kEdited);
  QoxBrowserUtil::DoReorderSurgery(feature, derive, QoxBrowserUtil::kFirstChild);
  derive->AddChild(feature);
  feature->SetState(QoxDerivedBodyCopier::kCachedBody, body);
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, surface);
  MarkAsSurfaceFeature(feature, kMakesSurface);
  QoxDerivedUtil::SetDerivedBodyLabel(body, feature, derive);

  QoxBrowserUtil::DoReorderSurgery(initializer, derive, QoxBrowserUtil::kLastChild);
  QoxBrowserUtil::HideBrowserChild(derive, initializer);
  fragment->DependencyChange(derive);
  if (surface->GetModelerBody())
    FqxNameUtil::SetFeatureTagDerived(FqxFeatureIdentifier::OfNode(feature->GetNodeId()),
                                      surface->GetModelerBody());
  RecordFeature(feature);
  fragment->DependencyChange(feature);
  return feature;
}

ZmoRef<QoxFeature> ReplaceBodyInitializer(const ZmoRef<QoxFeature>& initializer,
                                          const ZmoRef<QoxBody>& body,
                                          const ZmoRef<QoxDerivedPart>& derive) {
  if (!initializer || !body || !derive) return {};
  const auto fragment = initializer->GetFragment();
  const auto part = fragment ? ZmoCast<QoxPart>(fragment->GetContainer()) : nullptr;
  if (!part) return {};
  const auto solid = part->GetStoredSolidBody();
  const auto colour = FeatureColourOf(*fragment.Peek(), initializer);

  const auto feature = NewFeature(fragment, QoxDerivedBodyCopier::g_guid);
  if (!feature) return {};
  QoxNodeEvent::Post(feature, QoxNodeEvent::kEdited);
  QoxBrowserUtil::DoReorderSurgery(feature, derive, QoxBrowserUtil::kFirstChild);
  derive->AddChild(feature);

  feature->SetState(QoxDerivedBodyCopier::kCachedBody, body);
  feature->SetState(QoxDerivedBodyCopier::kTargetBody, solid);
  const auto copier_state = Zmo::New<QoxDPCState>(derive, derive);
  copier_state->SetFlag(kQoxLinkedFlag);
  feature->SetState(QoxDerivedBodyCopier::kCopierState, copier_state);
  RecordFeature(feature);

  derive->SetCopyLabelFlag(QoxDerivedCollector::kCopyLabels);
  QoxDerivedUtil::SetDerivedBodyLabel(body, feature, derive);

  // The initializer still tags the names of what the derive made, after the new feature.
  QoxBrowserUtil::DoReorderSurgery(initializer, derive, QoxBrowserUtil::kLastChild);
  QoxBrowserUtil::HideBrowserChild(derive, initializer);
  if (solid && solid->GetModelerBody())
    FqxNameUtil::SetFeatureTagDerived(FqxFeatureIdentifier::OfNode(feature->GetNodeId()),
                                      solid->GetModelerBody());

  MoveColour(colour, feature);
  ReplaceInPatterns(*fragment.Peek(), initializer, feature);
  return feature;
}

}  // namespace QoxDerivedBodyUtil
