// The attributes of a feature's compute context. The engine gives the first two to every feature.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/states/enum.h"
#include "platform/naming/face_merge.h"
#include "platform/naming/feature_identifier.h"

class QoxComponent;
class QoxFeature;

// The feature being computed.
class QoxComputeContextThisPtrAttribute : public QoxComputeContextAttribute {
 public:
  explicit QoxComputeContextThisPtrAttribute(ZmoRef<QoxFeature> feature)
      : feature_(std::move(feature)) {}

  const ZmoRef<QoxFeature>& GetFeature() const { return feature_; }

 private:
  ZmoRef<QoxFeature> feature_;
};

// Under which identity, and where, it makes its bodies.
class QoxComputeContextFeatureTagAttribute : public QoxComputeContextAttribute {
 public:
  QoxComputeContextFeatureTagAttribute(FqxFeatureIdentifier identifier,
                                       ZmoRef<QoxComponent> component)
      : identifier_(std::move(identifier)), component_(std::move(component)) {}

  const FqxFeatureIdentifier& GetFeatureIdentifier() const { return identifier_; }
  const ZmoRef<QoxComponent>& GetCurrentComponent() const { return component_; }
  ZmoSegment* GetBRepSegment() const { return component_.GetTargetSegment(); }

 private:
  FqxFeatureIdentifier identifier_;
  ZmoRef<QoxComponent> component_;
};

struct QoxComputeContextBodyAccumulatorData {
  ObxBODY body;
  QoxOperation operation = QoxOperation::kJoin;
  ZmoRef<QoxFeature> feature;
  // The faces that merged while the feature made the body.
  FqxFaceMergeRegister merges;
};

// Has features hand over their tool bodies instead of applying them. It owns what it is given.
class QoxComputeContextBodyAccumulatorAttribute : public QoxComputeContextAttribute {
 public:
  explicit QoxComputeContextBodyAccumulatorAttribute(ZmoSegment* segment) : segment_(segment) {}
  QoxComputeContextBodyAccumulatorAttribute(const QoxComputeContextBodyAccumulatorAttribute&) =
      delete;
  ~QoxComputeContextBodyAccumulatorAttribute() override;

  ZmoSegment* GetBRepSegment() const { return segment_; }
  void PushData(QoxComputeContextBodyAccumulatorData data);
  const std::vector<QoxComputeContextBodyAccumulatorData>& GetData() const { return data_; }
  // The caller owns what it takes.
  std::vector<QoxComputeContextBodyAccumulatorData> TakeData() { return std::exchange(data_, {}); }

 private:
  ZmoSegment* segment_;
  std::vector<QoxComputeContextBodyAccumulatorData> data_;
};
