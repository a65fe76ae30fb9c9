/*
 * Ties a planar sketch to a work plane through a directed constraint that reads the plane and
 * drives the sketch's transform. NewSketch makes the sketch and then the constraint; from then on
 * Compute writes the plane's coordinates into the sketch's placement.
 */
#include "platform/model/sketches/sketch_on_plane.h"

#include "platform/model/core/fragment.h"
#include "platform/model/sketches/sketch_util.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchOnPlane, "{2A6C8E58-660C-4A8E-B392-D22628DF8DF5}");

ZmoRef<QoxPlanarSketch> QoxSketchOnPlane::NewSketch(const ZmoRef<QoxPlane>& plane) {
  // The sketch starts out in the plane's coordinates, so its placement is right even before the
  // first Compute.
  const auto sketch = QoxSketchUtil::NewSketch(plane->GetFragment(), plane->GetPlane());
  Zmo::New<QoxSketchOnPlane>(plane, plane, sketch);
  return sketch;
}

QoxSketchOnPlane::QoxSketchOnPlane(const ZmoRef<QoxPlane>& plane,
                                   const ZmoRef<QoxPlanarSketch>& sketch)
    : QoxDirectedConstraint(plane->GetFragment()), plane_(plane), sketch_(sketch) {}

void QoxSketchOnPlane::Fields(ZmoFields& f) {
  f(plane_);
  f(sketch_);
}

WyxResult QoxSketchOnPlane::Compute(QoxComputeContext*) {
  if (plane_ && sketch_) sketch_->SetPlacement(ZuGeMatrix3d::planeToWorld(plane_->GetPlane()));
  return {};
}

// It lets go of the plane once the sketch is gone.
void QoxSketchOnPlane::GetDependencies(QoxDependencies& dependencies) const {
  if (sketch_) dependencies.Add(plane_);
}

void QoxSketchOnPlane::GetDependents(QoxDependencies& dependents) const {
  if (sketch_) dependents.Add(sketch_.Peek()->GetTransform());
}
