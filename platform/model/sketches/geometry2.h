// Geometry of a planar sketch, in the sketch's own coordinates.
#pragma once

#include "platform/model/geometry/geometry.h"

class QoxPlanarSketch;

class QoxGeometry2 : public QoxGeometry {
  ZMO_CLASS(QoxGeometry2, QoxGeometry);

 public:
  const ZmoRef<QoxPlanarSketch>& GetPlanarSketch() const { return sketch_; }
  void SetSketch(const ZmoRef<QoxPlanarSketch>& sketch) { sketch_ = sketch; }

  // Of a curve, this moves no point or centre and scales no radius: the caller does both.
  virtual void TransformBy(const ZuGeMatrix2d& matrix) = 0;

 protected:
  QoxGeometry2() = default;
  explicit QoxGeometry2(const ZmoRef<QoxFragment>& fragment) : QoxGeometry(fragment) {}

  // From sketch coordinates to model space; the identity outside a sketch.
  ZuGeMatrix3d Placement() const;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxPlanarSketch> sketch_;
};
