/*
 * Drives a transform from a stored line and one parameter. The base class holds the line, the
 * parameter and the transform, reports the parameter as what it reads and the transform as what it
 * writes, and sets the matrix in Compute. The derived classes supply that matrix, a translation or
 * a rotation, and a matching dimension built from the same matrix, so the two agree.
 */
#include "platform/model/features/direct_edit.h"

#include "platform/geometry/plane.h"
#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSnapToWallsFeatureAttribute, "{1DED6205-22B7-4F9B-AF9A-D60AB872C643}");
ZMO_DEFINE(QoxRotateToWallsFeatureAttribute, "{FF0B2ED1-56F8-44BC-8B82-8357D43ADCB3}");
ZMO_DEFINE(QoxDirectComposer, "{338C2B1B-E59E-48C2-8A7A-706CA9CB3311}");
ZMO_DEFINE(QoxMoveComposer, "{26DC6266-3F12-442A-8C8E-85A9E2DCF826}");
ZMO_DEFINE(QoxRotateComposer, "{2688CB85-7674-4354-A39F-F943111D795F}");

// The direction is normalized so that the amount alone sets the distance: direction (0, 0, 5) with
// amount 2 moves by 2, not by 10.
QoxDirectComposer::QoxDirectComposer(const ZmoRef<QoxFragment>& fragment, const Motion& motion,
                                     const ZmoRef<QoxTransform>& transform)
    : QoxDirectedConstraint(fragment),
      motion_{motion.origin, motion.direction.normal(), motion.amount},
      transform_(transform) {}

std::vector<QoxFeatureDimInfo> QoxDirectComposer::GetDimInfo() const {
  if (!motion_.amount) return {};
  return {DimensionOf(motion_)};
}

void QoxDirectComposer::GetDependencies(QoxDependencies& dependencies) const {
  if (motion_.amount) dependencies.Add(motion_.amount);
}

void QoxDirectComposer::GetDependents(QoxDependencies& dependents) const {
  if (transform_) dependents.Add(transform_);
}

WyxResult QoxDirectComposer::Compute(QoxComputeContext* /*context*/) {
  // MatrixOf dereferences the amount untested, so both references are checked first; with either
  // one null this still succeeds.
  if (motion_.amount && transform_) transform_->SetTransform(MatrixOf(motion_));
  return {};
}

void QoxDirectComposer::Fields(ZmoFields& f) {
  f(motion_.origin);
  f(motion_.direction);
  f(motion_.amount);
  f(transform_);
}

ZuGeMatrix3d QoxMoveComposer::MatrixOf(const Motion& motion) const {
  return ZuGeMatrix3d::translation(motion.direction * motion.amount->GetValue());
}

QoxFeatureDimInfo QoxMoveComposer::DimensionOf(const Motion& motion) const {
  const ZuGePlane plane(motion.origin, motion.direction, motion.direction.perpVector());
  return {{motion.origin, MatrixOf(motion) * motion.origin},
          ZuGeMatrix3d::planeToWorld(plane),
          QoxDimType::kLinear,
          motion.amount};
}

ZuGeMatrix3d QoxRotateComposer::MatrixOf(const Motion& motion) const {
  return ZuGeMatrix3d::rotation(motion.amount->GetValue(), motion.direction, motion.origin);
}

QoxFeatureDimInfo QoxRotateComposer::DimensionOf(const Motion& motion) const {
  const ZuGePlane plane(motion.origin, motion.direction);
  // The leg lies in the plane normal to the axis, so turning it keeps it in that plane and the
  // angle between the legs is the amount.
  const ZuGePoint3d leg = motion.origin + plane.xAxis();
  return {{motion.origin, leg, MatrixOf(motion) * leg},
          ZuGeMatrix3d::planeToWorld(plane),
          QoxDimType::kAngular,
          motion.amount};
}

// The transform must not be null. It is the graph that links it to its composer, through the
// dependents reported above.
ZmoRef<QoxDirectComposer> QoxDirectUtil::GetDirectComposer(const ZmoRef<QoxTransform>& transform) {
  return transform->GetFragment()->GetImmediateKindOfPredecessor<QoxDirectComposer>(transform);
}
