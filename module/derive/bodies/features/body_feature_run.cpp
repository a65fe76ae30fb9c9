/*
 * Takes one compute of a body feature from its context and states to a finished copy. FetchSource
 * has to precede the copying calls, because in a reduced-memory derive it fills the cached body
 * that they read. It also raises the flag by which the destructor empties that body, so results
 * must be copied out while the run lives.
 */
#include "module/derive/bodies/features/body_feature_run.h"

#include "module/derive/bodies/body_key_builder.h"
#include "module/derive/bodies/body_placement.h"
#include "module/derive/bodies/copier_state.h"
#include "module/derive/bodies/surfaces/composite_key_builder.h"
#include "module/derive/documents/derived_part.h"
#include "platform/kernel/marks.h"
#include "platform/model/compute/reduced_memory.h"
#include "platform/model/core/fragment.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/model/styles/ff_color.h"
#include "platform/naming/name_util.h"

using namespace QoxDerivedBodyUtil;

BodyFeatureRun::BodyFeatureRun(QoxComputeContext& context, const QoxStates& states)
    : context_(context),
      accumulator_(context.GetAttribute<QoxComputeContextBodyAccumulatorAttribute>()),
      cached_(states.At<QoxBody>(QoxDerivedBodyCopier::kCachedBody)),
      target_(states.At<QoxBody>(QoxDerivedBodyCopier::kTargetBody)) {
  // Without this attribute the feature stays null, and so does the copier, since CopierOf answers
  // null for it.
  if (const auto* self = context.GetAttribute<QoxComputeContextThisPtrAttribute>())
    feature_ = self->GetFeature();
  copier_ = CopierOf(feature_);
}

BodyFeatureRun::~BodyFeatureRun() {
  // The flag is raised only after FetchSource has found a cached body, so the pointer is valid
  // here.
  if (empties_cached_) cached_->Clear();
}

const QoxDerivedCollector* BodyFeatureRun::Collector() const {
  return copier_ ? copier_.Peek()->GetDerivedCollector().Peek() : nullptr;
}

bool BodyFeatureRun::IsLiveReducedMemory() const {
  return Collector() && Collector()->IsLiveReducedMemory();
}

FqxFeatureTag BodyFeatureRun::FullTag() const {
  const auto* tag = context_.GetAttribute<QoxComputeContextFeatureTagAttribute>();
  return tag ? tag->GetFeatureIdentifier().GetFeatureTag() : FqxFeatureTag();
}

FqxFeatureIdentifier BodyFeatureRun::OwnIdentifier() const {
  FqxFeatureTag tag = FullTag();
  // A tag {12} gives an identifier; {7, 12} and the empty tag give an empty one.
  return tag.size() == 1 ? FqxFeatureIdentifier(std::move(tag)) : FqxFeatureIdentifier();
}

FqxFeatureTag BodyFeatureRun::TagOfDerive() const {
  const auto part = DerivedPartOf(feature_);
  if (!part) return {};
  for (const auto& feature : part.Peek()->GetChildrenOf<QoxFeature>())
    if (IsOfType(feature, QoxBodyInitializer::g_guid))
      return feature.Peek()->GetIdentifier().GetFeatureTag();
  return {};
}

bool BodyFeatureRun::FetchSource() {
  if (!cached_ || !IsLiveReducedMemory()) return true;
  // The copier needs no test: IsLiveReducedMemory is true only when there is one.
  const auto key = copier_.Peek()->FindKeyOfTarget(feature_);
  if (const auto composite = ZmoCast<QoxCompositeSurfaceKeyBuilder>(key)) {
    if (composite.Peek()->IsSuppressed()) return true;
    // Raised before the copying, so that a copy that fails halfway is cleared as well.
    empties_cached_ = true;
    return composite->CopySourceBodies(ZmoCast<QoxMultiBody>(composite->GetSrcNode()));
  }
  const auto body = ZmoCast<QoxBodyKeyBuilder>(key);
  if (!body || !body.Peek()->IsLiveReducedMemory()) return true;
  empties_cached_ = true;
  // What is there, the copier has made since the feature last computed.
  return !cached_.Peek()->IsNull() || body->UpdateBody();
}

WyxResult BodyFeatureRun::CopyCached(ScopedBody& copy) const {
  // The cached body must be set, which Accumulate checks for itself but this method does not. The
  // copy is made in the target's partition and painted only on success.
  const WyxResult copied = obx::copy_body(cached_.Peek()->GetModelerBody(), *copy,
                                          obx::PartitionOfZmoSegmented(target_));
  if (copied.Succeeded()) QoxFFColor::Paint(feature_, *copy);
  return copied;
}

void BodyFeatureRun::OfferSurrogate(const ObxBODY& body) const {
  // With node id 0 the body is offered without the id attribute.
  if (const uint32_t feature_id = OwnIdentifier().GetNodeId())
    obx::CreateGenericIntAttribute(body, kQoxRMMFeatureIdAttribute, static_cast<int>(feature_id));
  QoxComputeContextRMMBodySurrogateAttrib::Offer(context_, body, target_);
}

// Needs IsAccumulating() to hold, as the accumulator is used unchecked. An absent or empty cached
// body counts as success, with nothing pushed.
WyxResult BodyFeatureRun::Accumulate(const FqxFeatureTag& name_tag,
                                     const FqxFeatureTag& id_tag) const {
  if (!cached_ || cached_.Peek()->IsNull()) return {};
  ScopedBody copy;
  const WyxResult copied = obx::copy_body(cached_.Peek()->GetModelerBody(), *copy,
                                          ObxPartition(accumulator_->GetBRepSegment()));
  if (!copied.Succeeded()) return copied;
  QoxFFColor::Paint(feature_, *copy);
  // The tags go on the copy, so the cached body keeps its names and a further compute does not
  // stack a second tag on them.
  PrependDeriveTag(name_tag, id_tag, *copy);
  accumulator_->PushData({copy.Release(), QoxOperation::kJoin, feature_});
  return {};
}
