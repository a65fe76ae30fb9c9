// Geometry in model space: a work plane, axis or point, or an entity of a 3-D sketch.
#pragma once

#include "platform/model/geometry/geometry.h"

class QoxSketch3d;

class QoxGeometry3 : public QoxGeometry {
  ZMO_CLASS(QoxGeometry3, QoxGeometry);

 public:
  // Null for work geometry.
  const ZmoRef<QoxSketch3d>& GetSketch3d() const { return sketch_; }
  void SetSketch3d(const ZmoRef<QoxSketch3d>& sketch) { sketch_ = sketch; }

  // A curve does not move its points.
  virtual void TransformBy(const ZuGeMatrix3d& matrix) = 0;

 protected:
  QoxGeometry3() = default;
  explicit QoxGeometry3(const ZmoRef<QoxFragment>& fragment) : QoxGeometry(fragment) {}

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxSketch3d> sketch_;
};
