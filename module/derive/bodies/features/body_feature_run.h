// What the computes of the features that carry derived bodies do alike.
#pragma once

#include <string>

#include "module/derive/bodies/features/body_feature_util.h"
#include "platform/derive/copier.h"
#include "platform/kernel/body.h"
#include "platform/model/compute/context_attributes.h"
#include "platform/model/features/feature.h"

class QoxDerivedCollector;

// One compute of such a feature. Where the derive keeps no copies, the cached body is emptied again
// when the run ends.
class BodyFeatureRun {
 public:
  BodyFeatureRun(QoxComputeContext& context, const QoxStates& states);
  BodyFeatureRun(const BodyFeatureRun&) = delete;
  ~BodyFeatureRun();

  const ZmoRef<QoxFeature>& Feature() const { return feature_; }
  const ZmoRef<QoxBody>& Cached() const { return cached_; }
  const ZmoRef<QoxBody>& Target() const { return target_; }
  // Null outside a derive.
  const QoxDerivedCopier* Copier() const { return copier_.Peek(); }
  const QoxDerivedCollector* Collector() const;
  bool IsLiveReducedMemory() const;

  // Empty unless the feature computes in its own right, and not within another.
  FqxFeatureIdentifier OwnIdentifier() const;
  // The same at any depth.
  FqxFeatureTag FullTag() const;
  // That of the tagging feature of the derived part; empty when there is none.
  FqxFeatureTag TagOfDerive() const;

  // Where the derive keeps no copies, has the cached body filled from the source.
  [[nodiscard]] bool FetchSource();
  // A copy of the cached body for the part, in the feature's colour.
  WyxResult CopyCached(ScopedBody& copy) const;
  // Tells the occurrence features that follow in a reduced-memory compute of the latest body.
  void OfferSurrogate(const ObxBODY& body) const;

  bool IsAccumulating() const { return accumulator_ != nullptr; }
  // Hands the accumulator a copy of the cached body, if there is one, with those tags prepended.
  WyxResult Accumulate(const FqxFeatureTag& name_tag, const FqxFeatureTag& id_tag = {}) const;

 private:
  QoxComputeContext& context_;
  QoxComputeContextBodyAccumulatorAttribute* accumulator_;
  ZmoRef<QoxFeature> feature_;
  ZmoRef<QoxBody> cached_;
  ZmoRef<QoxBody> target_;
  ZmoRef<QoxDerivedCopier> copier_;
  bool empties_cached_ = false;
};
