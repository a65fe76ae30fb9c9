// The features whose body a freeform feature continues, and the constraint that makes them its
// dependencies, so that the freeform computes again when one of them changes.
//
//   input features -> QoxVelormFreeformInputFeaturesCollector -> the state -> the freeform
#pragma once

#include "platform/model/core/constraint.h"
#include "platform/model/core/node_set.h"
#include "platform/model/states/state.h"
#include "platform/storage/migrator.h"

class QoxFeature;

class QoxVelormFreeformInputFeaturesState : public QoxState {
  ZMO_CLASS(QoxVelormFreeformInputFeaturesState, QoxState);

 public:
  QoxVelormFreeformInputFeaturesState(const ZmoRef<QoxFragment>& fragment, QoxNodes features)
      : QoxState(fragment), features_(std::move(features)) {}

  // In browser order. A feature that has been deleted reads null until a delete notice drops it.
  const QoxNodes& GetFeatures() const { return features_; }
  void SetFeatures(const QoxNodes& features) { features_ = features; }

  // Only when every node that depends on it is to be purged too.
  bool IsPurgeable(const QoxNodeSet& purged) const;

 private:
  QoxVelormFreeformInputFeaturesState() = default;
  void Fields(ZmoFields& f);

  QoxNodes features_;
};

class QoxVelormFreeformInputFeaturesCollector : public QoxDirectedConstraint {
  ZMO_CLASS(QoxVelormFreeformInputFeaturesCollector, QoxDirectedConstraint);

 public:
  QoxVelormFreeformInputFeaturesCollector(const ZmoRef<QoxFragment>& fragment,
                                          const ZmoRef<QoxVelormFreeformInputFeaturesState>& state)
      : QoxDirectedConstraint(fragment), state_(state) {}

  const ZmoRef<QoxVelormFreeformInputFeaturesState>& GetState() const { return state_; }

  // Appends the features before `feature` in the browser that make or change its first output
  // body.
  static void FindInputFeatures(const ZmoRef<QoxFeature>& feature, QoxNodes& features);

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  WyxResult Compute(QoxComputeContext* context) override;
  bool IsPurgeable(const QoxNodeSet& purged) const;

 private:
  QoxVelormFreeformInputFeaturesCollector() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxVelormFreeformInputFeaturesState> state_;
};

// Gives freeform features of older documents their input features, and a collector for them.
class QoxVelormFreeformInputFeaturesMigrator : public ZmoSegmentMigrator {
 public:
  static constexpr const wchar_t* kName = L"QoxVelormFreeformInputFeaturesMigrator";

  QoxVelormFreeformInputFeaturesMigrator() : ZmoSegmentMigrator(kName) {}
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
};
