// The attributes of a feature's compute context. The engine gives the first two to every feature,
// and the feature-type and rollback attributes to every feature of a part.
#pragma once

#include <algorithm>
#include <set>
#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/compute/compute_context.h"
#include "platform/model/states/enum.h"
#include "platform/naming/face_merge.h"
#include "platform/naming/feature_identifier.h"
#include "platform/naming/generated_names.h"

class QoxBody;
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

// The component whose bodies the feature makes and changes.
class QoxComputeContextFeatureTypeAttribute : public QoxComputeContextAttribute {
 public:
  explicit QoxComputeContextFeatureTypeAttribute(ZmoRef<QoxComponent> brep_component)
      : brep_component_(std::move(brep_component)) {}

  const ZmoRef<QoxComponent>& GetBrepComponent() const { return brep_component_; }

 private:
  ZmoRef<QoxComponent> brep_component_;
};

// Whether the feature computes while the part's history is rolled back to a point before its end,
// so that what it makes is not the part's final shape. A feature that changes a body then tells
// the part so (QoxPart::NoteRollback).
class QoxComputeStateRollbackAttribute : public QoxComputeContextAttribute {
 public:
  QoxComputeStateRollbackAttribute(const QoxComputeContext* owner, bool rolled_back)
      : owner_(owner), rolled_back_(rolled_back) {}

  bool GetFlag() const { return rolled_back_; }
  // The context that the attribute belongs to; it answers RealUpdate.
  const QoxComputeContext* GetOwnerContext() const { return owner_; }
  // Rolled back, in a compute whose effects are kept.
  bool IsRealRollback() const { return rolled_back_ && owner_ && owner_->RealUpdate(); }

 private:
  const QoxComputeContext* owner_;
  bool rolled_back_;
};

// Hears from the features of a compute which of them only brought their stored form up to date,
// leaving the shape of their bodies as it was: the caller need not count them among the features
// that changed the part's geometry. The caller of a compute puts it in the outer context.
class QoxComputeStateFeatureAttribute : public QoxComputeContextAttribute {
 public:
  void NoChangeToGeometry(const ZmoRef<QoxFeature>& feature) {
    if (feature && !ChangedNoGeometry(feature)) unchanged_.push_back(feature);
  }
  bool ChangedNoGeometry(const ZmoRef<QoxFeature>& feature) const {
    return std::ranges::find(unchanged_, feature) != unchanged_.end();
  }
  // In the order they told it.
  const std::vector<ZmoRef<QoxFeature>>& GetUnchanged() const { return unchanged_; }

 private:
  std::vector<ZmoRef<QoxFeature>> unchanged_;
};

// How far an offset may stray from the exact one, as the approximation states of the offset-based
// features say it (the approximation kind, how it is computed, and the tolerance in centimetres).
struct QoxApproxOffset {
  int32_t type = 0;
  int32_t compute_type = 0;
  double tolerance = 0;
};

// Has offset-based features approximate as it says, in place of their own states: the caller of a
// compute asks for it when an exact offset is known to fail.
class QoxApproxOffsetComputeContextAttrib : public QoxComputeContextAttribute {
 public:
  explicit QoxApproxOffsetComputeContextAttrib(QoxApproxOffset approximation)
      : approximation_(approximation) {}

  const QoxApproxOffset& GetApproxOffset() const { return approximation_; }
  // That of the context's attribute, or `own` (the feature's states) without one.
  static QoxApproxOffset Effective(const QoxComputeContext& context, const QoxApproxOffset& own) {
    const auto* attribute = context.GetAttribute<QoxApproxOffsetComputeContextAttrib>();
    return attribute ? attribute->approximation_ : own;
  }

 private:
  QoxApproxOffset approximation_;
};

// A kernel body that stands for a body of the part while the part's own is not there yet. It does
// not own it.
class QoxComputeContextSurrogateAttrib : public QoxComputeContextAttribute {
 public:
  QoxComputeContextSurrogateAttrib() = default;
  QoxComputeContextSurrogateAttrib(ObxBODY body, ZmoRef<QoxBody> state)
      : body_(std::move(body)), state_(std::move(state)) {}

  const ObxBODY& GetBody() const { return body_; }
  const ZmoRef<QoxBody>& GetBodyState() const { return state_; }
  void SetSurrogate(ObxBODY body, ZmoRef<QoxBody> state) {
    body_ = std::move(body);
    state_ = std::move(state);
  }

 private:
  ObxBODY body_;
  ZmoRef<QoxBody> state_;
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

// The names that the feature being computed was handed for what it makes (QoxGeneratedNameAttribute
// on a feature), while it computes. A compute first matches the bodies it works on: their entities
// that carry a handed name already keep it, so it is not free for a new entity, and the entities of
// its input features keep theirs. The free names then go to the feature's tag managers; at the end
// the compute strips its marks of the match.
class QoxComputeStateGeneratedNameAttribute : public QoxComputeContextAttribute {
 public:
  // Node ids of the features whose names new entities carry on unchanged (FqxTagOptions::kept_ids).
  using InputIds = WyxSequentialSet<uint32_t>;

  explicit QoxComputeStateGeneratedNameAttribute(const FqxGeneratedNames& names = {}) {
    SetGeneratedNames(names);
  }

  // The handed names still free for new entities. The set lives as long as the attribute, and
  // follows every later match and change.
  FqxGeneratedNames* GetGeneratedNames() { return &free_; }
  void SetGeneratedNames(const FqxGeneratedNames& names);

  // Marks the faces, edges and vertices of the body that keep their names as matched by the
  // feature: those that carry a handed name, and those named by a feature of `input_ids`.
  void MatchGeneratedName(const ZmoRef<QoxFeature>& feature, const ZmoRef<QoxBody>& body,
                          const InputIds& input_ids);
  // The same on a kernel body; of its faces alone unless `edges_too`.
  void MatchGeneratedName(const ZmoRef<QoxFeature>& feature, const ObxBODY& body,
                          const InputIds& input_ids, bool edges_too);
  // Takes the feature's marks off the body. The names that it matched stay taken.
  void StripMatchedAttribute(const ZmoRef<QoxFeature>& feature, const ZmoRef<QoxBody>& body);
  void StripMatchedAttribute(const ZmoRef<QoxFeature>& feature, const ObxBODY& body);

 private:
  FqxGeneratedNames names_;
  std::set<FqxName> taken_;
  FqxGeneratedNames free_;
};
