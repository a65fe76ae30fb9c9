/*
 * Turns a derive's scale and mirror plane, or a fixed matrix, into the transform that the
 * constraint drives. The setters change only these inputs; GetMatrix combines them on demand,
 * Check judges the result, and Compute writes it to the transform. While an explicit matrix is
 * held, the scale and the mirror plane keep their values but have no effect on the result.
 */
#include "platform/derive/transform_constraint.h"

#include "platform/derive/messages.h"
#include "platform/model/core/fragment.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/transform.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDerivedPartTypeEnum, "{136000B6-863C-4575-9F5E-4BA90725782F}");
ZMO_DEFINE(QoxDerivedTransformConstraint, "{E71C8892-B987-47A8-9A9D-5BA3EF8BC7C0}");

namespace {

// The axis that the mirror turns round.
std::optional<int> AxisAcross(DerivedMirrorPlane plane) {
  // A mirror flips the coordinate along the normal of its plane, so kYZ gives axis 0, which is x.
  switch (plane) {
    case DerivedMirrorPlane::kYZ:
      return 0;
    case DerivedMirrorPlane::kZX:
      return 1;
    case DerivedMirrorPlane::kXY:
      return 2;
    default:
      return std::nullopt;
  }
}

}  // namespace

QoxDerivedTransformConstraint::QoxDerivedTransformConstraint(
    const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxReal>& scale,
    const ZmoRef<QoxDerivedPartTypeEnum>& mirror_plane, const ZmoRef<QoxTransform>& transform)
    : QoxDirectedConstraint(fragment),
      scale_(scale),
      mirror_plane_(mirror_plane),
      transform_(transform) {}

void QoxDerivedTransformConstraint::Fields(ZmoFields& f) {
  f(scale_);
  f(mirror_plane_);
  f(transform_);
  f(explicit_matrix_);
}

std::wstring QoxDerivedTransformConstraint::GetScaleExpression() const {
  return scale_ ? scale_.Peek()->GetExpression() : L"1";
}

WyxResult QoxDerivedTransformConstraint::SetScaleExpression(const std::wstring& expression) {
  // Without a scale parameter the expression reads as 1, so setting 1 succeeds and any other text
  // gives kInputMissing.
  if (expression == GetScaleExpression()) return {};
  return scale_ ? scale_->SetExpression(expression) : WyxResult(Wyx::kInputMissing);
}

DerivedMirrorPlane QoxDerivedTransformConstraint::GetMirrorPlane() const {
  return mirror_plane_ ? mirror_plane_.Peek()->GetPlane() : DerivedMirrorPlane::kNone;
}

void QoxDerivedTransformConstraint::SetMirrorPlane(DerivedMirrorPlane plane) {
  if (!mirror_plane_ || plane == GetMirrorPlane()) return;
  mirror_plane_->SetValue(static_cast<int32_t>(plane));
  MarkEdited();
}

void QoxDerivedTransformConstraint::SetExplicit(const ZuGeMatrix3d& matrix) {
  // The comparison is with the matrix held before; having held none counts as a change.
  if (std::exchange(explicit_matrix_, matrix) != matrix) MarkEdited();
}

void QoxDerivedTransformConstraint::ClearExplicit() {
  if (std::exchange(explicit_matrix_, std::nullopt)) MarkEdited();
}

ZuGeMatrix3d QoxDerivedTransformConstraint::GetMatrix() const {
  if (explicit_matrix_) return *explicit_matrix_;
  // A scale of 2 with kXY gives the diagonal 2, 2, -2.
  ZuGeMatrix3d matrix = ZuGeMatrix3d::scaling(scale_ ? scale_.Peek()->GetValue() : 1);
  if (const auto axis = AxisAcross(GetMirrorPlane())) matrix(*axis, *axis) *= -1;
  return matrix;
}

WyxResult QoxDerivedTransformConstraint::Check() const {
  // The scale needs its own test, since a negative one need not be singular: -1 gives a
  // determinant of -1. An explicit matrix leaves the scale out of account.
  const bool is_scale_positive = explicit_matrix_ || !scale_ || scale_.Peek()->GetValue() > 0;
  if (is_scale_positive && !GetMatrix().isSingular()) return {};
  return WyxResult(Hlx::kBadTransform, Hlx::kSource);
}

WyxResult QoxDerivedTransformConstraint::Compute(QoxComputeContext*) {
  if (const WyxResult problem = Check(); !problem.IsOk()) {
    SetSick();
    return problem;
  }
  SetHealthy();
  if (!transform_) return Wyx::kInputMissing;
  const ZuGeMatrix3d matrix = GetMatrix();
  transform_->SetTransform(matrix);
  // The sign of the determinant tells a mirror in an explicit matrix too; the diagonal 2, 2, -2
  // gives -8.
  transform_->SetMirror(matrix.det() < 0);
  return {};
}

void QoxDerivedTransformConstraint::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(scale_);
  dependencies.Add(mirror_plane_);
}

void QoxDerivedTransformConstraint::GetDependents(QoxDependencies& dependents) const {
  dependents.Add(transform_);
}
