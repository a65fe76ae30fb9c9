// Splines in model space.
#pragma once

#include <optional>

#include "platform/geometry/nurb_curve.h"
#include "platform/model/geometry/line3.h"

class QoxSpline3 : public QoxCurve3 {
  ZMO_CLASS(QoxSpline3, QoxCurve3);

 public:
  // With the curve given, and no handles.
  QoxSpline3(const ZmoRef<QoxFragment>& fragment, ZuGeNurbCurve3d curve,
             const ZmoRef<QoxPoint3>& start, const ZmoRef<QoxPoint3>& end);
  // Through two or more points, which it follows.
  QoxSpline3(const ZmoRef<QoxFragment>& fragment, const Points& fit_points);

  ZuGeNurbCurve3d GetSpline3() const;
  // The spline stops following its points.
  void SetSpline3(ZuGeNurbCurve3d curve);
  // Null handles leave the ends free.
  void SetHandles(const ZmoRef<QoxHandle3>& at_start, const ZmoRef<QoxHandle3>& at_end);

  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const override { return GetSpline3().copy(); }
  void TransformBy(const ZuGeMatrix3d& matrix) override { Transform(curve_, matrix); }
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxSpline3() = default;
  void Fields(ZmoFields& f);

  ZuGeNurbCurve3d curve_;
  Points fit_points_;
  ZmoRef<QoxHandle3> start_handle_;
  ZmoRef<QoxHandle3> end_handle_;
};

// The likeness in a 3-D sketch of a free-form curve outside it.
class QoxRefSpline3 : public QoxCurve3 {
  ZMO_CLASS(QoxRefSpline3, QoxCurve3);

 public:
  // It has no curve until it is given one.
  QoxRefSpline3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxNode>& external_curve,
                const ZmoRef<QoxPoint3>& start, const ZmoRef<QoxPoint3>& end)
      : QoxCurve3(fragment, start, end), external_curve_(external_curve) {}

  const ZmoRef<QoxNode>& GetExternalCurve() const { return external_curve_; }
  const std::optional<ZuGeNurbCurve3d>& GetNurb() const { return curve_; }
  void SetCurve(const ZuGeCurve3d& curve) { Edit(curve_, curve.toNurb()); }

  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const override {
    return curve_ ? curve_->copy() : nullptr;
  }
  void TransformBy(const ZuGeMatrix3d& matrix) override;
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxRefSpline3() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxNode> external_curve_;
  std::optional<ZuGeNurbCurve3d> curve_;
};
