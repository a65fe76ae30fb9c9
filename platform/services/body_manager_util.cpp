/*
 * Works out which features make or consume a part's bodies by asking the features afresh on each
 * call, so nothing is stored here. A body id is first resolved to a node in the part's fragment,
 * then the part's features are filtered by whether their output or consumed list holds that body.
 * Questions about consumption, successors and predecessors also drop features that are not in
 * effect, while the plain question of who made a body keeps them. Null parts and unknown ids end
 * in empty answers or defaults.
 */
#include "platform/services/body_manager_util.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/model/core/stop_node.h"
#include "platform/model/documents/part.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/features/feature.h"
#include "platform/services/feat_ext_lib_util.h"

namespace {

using Features = std::vector<ZmoRef<QoxFeature>>;
using BodyList = QoxBodies (SvxFeatExtLibUtil::*)(const ZmoRef<QoxFeature>&) const;

constexpr BodyList kOutputs = &SvxFeatExtLibUtil::GetOutputBodies;
constexpr BodyList kConsumed = &SvxFeatExtLibUtil::GetConsumedBodies;

ZmoRef<QoxBody> BodyOf(const ZmoRef<QoxPart>& part, uint32_t id) {
  return part ? ZmoCast<QoxBody>(part.Peek()->GetFragment().Peek()->GetNode(id)) : nullptr;
}

// Without the library service the list is empty, so no body then appears to have a maker or a
// consumer.
QoxBodies ListOf(const ZmoRef<QoxFeature>& feature, BodyList list) {
  const SvxFeatExtLibUtil* features = SvxFeatExtLibUtil::Get();
  return features ? (features->*list)(feature) : QoxBodies();
}

// Testing the body guards the part too: callers take the body from BodyOf, which gives null for a
// null part.
Features FeaturesListing(const ZmoRef<QoxPart>& part, const ZmoRef<QoxBody>& body, BodyList list) {
  Features features = body ? part.Peek()->GetAllFeatures() : Features();
  std::erase_if(features, [&](const auto& feature) {
    return std::ranges::count(ListOf(feature, list), body) == 0;
  });
  return features;
}

// The part is dereferenced only while a feature is being tested, so a null part with an empty list
// is harmless.
Features InEffect(const ZmoRef<QoxPart>& part, Features features) {
  std::erase_if(features, [&](const ZmoRef<QoxFeature>& feature) {
    return !feature.Peek()->IsUnsuppressed() || feature.Peek()->IsComatose() ||
           part.Peek()->GetStopNode().Peek()->IsBeyond(feature);
  });
  return features;
}

// A body that still has geometry was consumed by nothing, which spares most questions the search.
Features ConsumersOf(const ZmoRef<QoxPart>& part, const ZmoRef<QoxBody>& body) {
  if (!body || !body.Peek()->IsNull()) return {};
  return InEffect(part, FeaturesListing(part, body, kConsumed));
}

QoxBodies OtherBodiesOf(const Features& features, BodyList list, const ZmoRef<QoxBody>& body) {
  WyxSequentialSet<ZmoRef<QoxBody>> bodies;
  for (const auto& feature : features) bodies.AddAll(ListOf(feature, list));
  // A feature can list the body in question on this side too; without the removal the body would
  // be its own successor or predecessor.
  bodies.Remove(body);
  return bodies.Elements();
}

// The features' own states are the record, so it cannot fall behind them.
class BodyManagerUtil : public SvxBodyManagerUtil, public ZmoStaticInterface {
 public:
  BodyManagerUtil() : ZmoStaticInterface(kId) {}

  void RecordFeature(const ZmoRef<QoxFeature>& feature) override {
    if (feature && feature->GetFragment()) feature->GetFragment()->DependencyChange(feature);
  }

  Bodies GetBodies(const ZmoRef<QoxPart>& part) const override {
    Bodies bodies = part ? part.Peek()->GetFragment().Peek()->GetNodesOf<QoxBody>() : Bodies();
    std::erase_if(bodies, [](const auto& body) { return !body.Peek()->IsResult(); });
    return bodies;
  }

  // Suppressed makers count here, so IsBodyKnown stays true for a body whose features are all
  // switched off.
  Features GetFeatures(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    return FeaturesListing(part, BodyOf(part, body_id), kOutputs);
  }

  bool IsBodyKnown(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    return !GetFeatures(part, body_id).empty();
  }

  bool IsBodyConsumed(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    return !ConsumersOf(part, BodyOf(part, body_id)).empty();
  }

  bool IsBodyAbsent(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    const auto body = BodyOf(part, body_id);
    return !body || body.Peek()->IsNull();
  }

  // An unknown id gives kSolid as well, so only IsBodyAbsent tells a missing body from a solid
  // one.
  Gyx::BodyType GetStaticBodyType(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    const auto body = BodyOf(part, body_id);
    return body ? body.Peek()->GetType() : Gyx::BodyType::kSolid;
  }

  bool WasOriginallySolid(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    // The first maker that has an interface tells: unless it makes surfaces, it made a solid.
    for (const auto& feature : GetFeatures(part, body_id))
      if (const auto* features = feature.Peek()->GetInterface())
        return features->TypeOfOutputBody(feature) != QoxFeatExtLib::TypeOfBody::kSurface;
    return false;
  }

  Bodies GetSuccessorBodies(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    const auto body = BodyOf(part, body_id);
    return OtherBodiesOf(ConsumersOf(part, body), kOutputs, body);
  }

  // Unlike the successors, these are sought for a body with geometry too, since having been built
  // from others does not empty it.
  Bodies GetPredecessorBodies(const ZmoRef<QoxPart>& part, uint32_t body_id) const override {
    return OtherBodiesOf(InEffect(part, GetFeatures(part, body_id)), kConsumed,
                         BodyOf(part, body_id));
  }
};

BodyManagerUtil g_service;

}  // namespace
