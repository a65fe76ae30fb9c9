// Drives the transform of a derive: a scale about the origin and then a mirror, or else a matrix.
#pragma once

#include <optional>
#include <string>

#include "platform/derive/mirror_plane.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/core/constraint.h"
#include "platform/model/states/enum.h"

class QoxReal;
class QoxTransform;

// The state that holds a derive's mirror plane.
class QoxDerivedPartTypeEnum : public QoxEnum {
  ZMO_CLASS(QoxDerivedPartTypeEnum, QoxEnum);

 public:
  QoxDerivedPartTypeEnum(const ZmoRef<QoxFragment>& fragment, DerivedMirrorPlane plane)
      : QoxEnum(fragment, static_cast<int32_t>(plane)) {}

  DerivedMirrorPlane GetPlane() const { return static_cast<DerivedMirrorPlane>(GetValue()); }

 private:
  QoxDerivedPartTypeEnum() = default;
};

class QoxDerivedTransformConstraint : public QoxDirectedConstraint {
  ZMO_CLASS(QoxDerivedTransformConstraint, QoxDirectedConstraint);

 public:
  QoxDerivedTransformConstraint(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxReal>& scale,
                                const ZmoRef<QoxDerivedPartTypeEnum>& mirror_plane,
                                const ZmoRef<QoxTransform>& transform);

  const ZmoRef<QoxReal>& GetScale() const { return scale_; }
  const ZmoRef<QoxDerivedPartTypeEnum>& GetMirrorPlaneType() const { return mirror_plane_; }
  const ZmoRef<QoxTransform>& GetTransform() const { return transform_; }

  std::wstring GetScaleExpression() const;
  WyxResult SetScaleExpression(const std::wstring& expression);
  DerivedMirrorPlane GetMirrorPlane() const;
  void SetMirrorPlane(DerivedMirrorPlane plane);

  bool IsExplicit() const { return explicit_matrix_.has_value(); }
  void SetExplicit(const ZuGeMatrix3d& matrix);
  void ClearExplicit();

  // What the next compute gives the transform.
  ZuGeMatrix3d GetMatrix() const;
  // An error when that would flatten the source, or the scale is not above zero.
  WyxResult Check() const;

  // After a failure the transform is as it was.
  WyxResult Compute(QoxComputeContext* context) override;
  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 private:
  QoxDerivedTransformConstraint() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxReal> scale_;
  ZmoRef<QoxDerivedPartTypeEnum> mirror_plane_;
  ZmoRef<QoxTransform> transform_;
  std::optional<ZuGeMatrix3d> explicit_matrix_;
};
