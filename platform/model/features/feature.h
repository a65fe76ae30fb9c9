// An instance that makes or changes bodies, and so has a place in its part's history.
//
// Before a feature computes, the engine makes it healthy, drops its diagnoses and puts its
// results back as they were before it. A warning leaves it sick. An error or a status leaves it
// comatose, with every body as it was before; a compute that gave no diagnosis gets one made from
// its result.
#pragma once

#include "platform/model/bodies/body.h"
#include "platform/model/features/instance.h"
#include "platform/naming/feature_identifier.h"

namespace QoxFeatExtLib {
class QoxFeatureInterface;
}

// The revision of the states of features made now. Loading upgrades older ones.
inline constexpr uint32_t kQoxCurrentFeatureRevision = 2300;

class QoxFeature : public QoxInstance {
  ZMO_CLASS(QoxFeature, QoxInstance);

 public:
  // Not yet in the browser: see QoxFeatureUtil::AddFeature.
  QoxFeature(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxTemplate>& of);

  FqxFeatureIdentifier GetIdentifier() const { return FqxFeatureIdentifier::OfNode(GetNodeId()); }
  // Null when its type is not registered.
  const QoxFeatExtLib::QoxFeatureInterface* GetInterface() const;

  // It carries a QoxSurfaceFeatureAttr.
  bool IsSurfaceFeature() const;
  // The bodies among its results, also those in a set; and the first of them.
  QoxBodies GetOutputBodies() const;
  ZmoRef<QoxBody> GetOutputBody() const;
  // Those, the bodies of its rewritten states, and its interface's target and consumed bodies.
  QoxBodies GetWrittenBodies() const;

  uint32_t GetRevision() const { return revision_; }
  void SetRevision(uint32_t revision) { revision_ = revision; }

  // Its colour records go with it.
  void PreDeleteNotify(QoxNodeSet& doomed) override;
  // With the extra ones of its interface.
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxFeature() = default;

 private:
  void Fields(ZmoFields& f);

  uint32_t revision_ = kQoxCurrentFeatureRevision;
};
