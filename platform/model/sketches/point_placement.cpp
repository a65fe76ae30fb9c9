/*
 * Drives a sketch point from two parameters. They are the inputs and the point is the output in
 * the dependency lists, and Compute carries the values across.
 */
#include "platform/model/sketches/point_placement.h"

#include "platform/model/parameters/real.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/model/sketches/point2.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPointPlacement, "{9B3E51C8-2F60-4D7A-B8E4-61C0A5D7F392}");

QoxPointPlacement::QoxPointPlacement(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxReal>& x,
                                     const ZmoRef<QoxReal>& y)
    : QoxDirectedConstraint(point->GetFragment()), point_(point), x_(x), y_(y) {
  // The sketch then holds this node and destroys it along with itself. A point outside a sketch
  // leaves the node without such a holder.
  if (const auto& sketch = point->GetPlanarSketch()) sketch->AddNode(this);
}

void QoxPointPlacement::Fields(ZmoFields& f) {
  f(point_);
  f(x_);
  f(y_);
}

void QoxPointPlacement::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(x_);
  dependencies.Add(y_);
}

void QoxPointPlacement::GetDependents(QoxDependencies& dependents) const { dependents.Add(point_); }

WyxResult QoxPointPlacement::Compute(QoxComputeContext*) {
  // With any reference missing, the point stays where it was.
  if (!point_ || !x_ || !y_) return Wyx::kInputMissing;
  point_->MoveTo({x_->GetValue(), y_->GetValue()});
  return {};
}
