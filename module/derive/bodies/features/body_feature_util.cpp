/*
 * Leads from a feature to the copier, key builder and derived part of its derive, and prepares
 * tags and surface features. KeyOf builds on CopierOf, whose last resort is DerivedPartOf; a step
 * that finds nothing hands on null. No result is cached, so an answer reflects the model as it is
 * at the call.
 */
#include "module/derive/bodies/features/body_feature_util.h"

#include <algorithm>

#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/documents/derived_part.h"
#include "module/derive/tree/body_feature_types.h"
#include "platform/kernel/marks.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/name_util.h"

namespace QoxDerivedBodyUtil {
namespace {

// "12:" for a feature, "12.3:" for an occurrence of a pattern.
std::wstring TextOf(const FqxFeatureTag& tag) {
  // Entries follow one another: 12 without an index and then 7 with index 3 give "12:7.3:". An
  // empty tag gives an empty text.
  std::wstring text;
  for (const auto& [node_id, index] : tag) {
    text += std::to_wstring(node_id);
    if (index != kFqxNoIndex) text += L'.' + std::to_wstring(index);
    text += L':';
  }
  return text;
}

}  // namespace

ZmoRef<QoxDerivedCopier> CopierOf(const ZmoRef<QoxFeature>& feature) {
  const QoxFragment* fragment = feature ? feature.Peek()->GetFragment().Peek() : nullptr;
  if (!fragment) return {};
  // A copier state settles the matter even if the copier in it is null; the predecessors and the
  // derived part are tried only without such a state.
  if (const auto state = feature.Peek()->GetState<QoxDPCState>(QoxDerivedBodyCopier::kCopierState))
    return state.Peek()->Get();
  if (auto copier = fragment->GetImmediateKindOfPredecessor<QoxDerivedCopier>(feature))
    return copier;
  const auto part = DerivedPartOf(feature);
  return part ? part.Peek()->GetDerivedCopier() : nullptr;
}

ZmoRef<QoxDerivedKeyBuilder> KeyOf(const ZmoRef<QoxFeature>& feature) {
  const auto copier = CopierOf(feature);
  return copier ? copier.Peek()->FindKeyOfTarget(feature) : nullptr;
}

ZmoRef<QoxDerivedPart> DerivedPartOf(const ZmoRef<QoxFeature>& feature) {
  // Climbs from collector to collector, starting above the feature, and ends with null when no
  // derived part is met.
  auto above = QoxBrowserCollector::CollectorOf(feature);
  while (above && !ZmoIs<QoxDerivedPart>(above)) above = QoxBrowserCollector::CollectorOf(above);
  return ZmoCast<QoxDerivedPart>(above);
}

void PrependDeriveTag(const FqxFeatureTag& name_tag, const FqxFeatureTag& id_tag,
                      const ObxBODY& body) {
  // Each tag is optional by itself: an empty one leaves the names or the robust ids untouched.
  if (!name_tag.empty()) FqxNameUtil::PrependFeatureTag(name_tag, body);
  if (!id_tag.empty()) obx::PrependStringToRobustIds(body, TextOf(id_tag));
}

ZmoRef<QoxFeature> NewSurfaceFeature(const WyxGUID& type,
                                     const std::vector<ZmoRef<QoxState>>& states,
                                     const ZmoRef<QoxFragment>& fragment) {
  const auto feature = NewFeature(fragment, type);
  if (!feature) return {};
  // Surplus states are dropped and surplus slots left alone: 3 states for a feature with 2 slots
  // fill slots 0 and 1.
  const size_t count = std::min(states.size(), feature->GetStates().size());
  for (size_t index = 0; index < count; ++index) feature->SetState(index, states[index]);
  Zmo::New<QoxSurfaceFeatureAttr>(feature, feature);
  return feature;
}

}  // namespace QoxDerivedBodyUtil
