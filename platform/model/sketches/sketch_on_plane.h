// Keeps a sketch on a work plane.
#pragma once

#include "platform/model/core/constraint.h"

class QoxPlanarSketch;
class QoxPlane;

class QoxSketchOnPlane : public QoxDirectedConstraint {
  ZMO_CLASS(QoxSketchOnPlane, QoxDirectedConstraint);

 public:
  // A new sketch, last in the browser, that has the coordinates of the plane and moves with it.
  static ZmoRef<QoxPlanarSketch> NewSketch(const ZmoRef<QoxPlane>& plane);
  QoxSketchOnPlane(const ZmoRef<QoxPlane>& plane, const ZmoRef<QoxPlanarSketch>& sketch);

  // A sketch whose plane is gone stays where it is.
  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 private:
  QoxSketchOnPlane() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxPlane> plane_;
  ZmoRef<QoxPlanarSketch> sketch_;
};
