// The outline of a body seen along a direction, as a wire in space: where the body's faces turn
// from facing the eye to facing away. A patch spanned over it divides the body along its
// silhouette, as a mould's parting surface does, and what splits the body by that patch knows so.
#pragma once

#include "platform/geometry/vector3d.h"
#include "platform/model/profiles/wire.h"

class QoxBody;

class QoxSilhouette3DCurves : public QoxWire {
  ZMO_CLASS(QoxSilhouette3DCurves, QoxWire);

 public:
  QoxSilhouette3DCurves(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxBody>& body,
                        const ZuGeVector3d& direction);

  const ZmoRef<QoxBody>& GetBody() const { return body_; }
  const ZuGeVector3d& GetDirection() const { return direction_; }

  // The outline as the body now stands, its edges named for the feature by the outline's node id
  // and their order; null when the body shows none.
  ObxBODY CopyWireBody(const FqxFeatureIdentifier& feature,
                       const ObxPartition& partition) const override;
  bool IsNull() const override;
  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxSilhouette3DCurves() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxBody> body_;
  ZuGeVector3d direction_;
};
