// Circles, ellipses and their arcs in a planar sketch. One that has end points runs from the start
// point to the end point, always counter-clockwise; one without is whole.
#pragma once

#include "platform/model/sketches/curve2.h"

class QoxConic2 : public QoxCurve2 {
  ZMO_CLASS(QoxConic2, QoxCurve2);

 public:
  // These two change both sides of the uses of the end points.
  void MakeArc(const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end);
  void MakeUnbounded() { MakeArc({}, {}); }

 protected:
  using QoxCurve2::QoxCurve2;
  QoxConic2() = default;

  std::unique_ptr<ZuGeCurve2d> AllocArc(const ZuGeVector2d& axis, double along,
                                        double across) const;
};

class QoxArc2 : public QoxConic2 {
  ZMO_CLASS(QoxArc2, QoxConic2);

 public:
  QoxArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center, double radius)
      : QoxConic2(fragment, {}, {}, center), radius_(radius) {}
  // The start point sets the radius.
  QoxArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center,
          const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end);

  double GetRadius() const { return radius_; }
  void SetRadius(double radius) { Edit(radius_, radius); }
  bool IsCircle() const { return !IsBounded(); }
  void MakeCircle() { MakeUnbounded(); }

  std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const override;
  // Nothing but its points places a circle.
  void TransformBy(const ZuGeMatrix2d&) override {}
  void Accept(QoxSketchVisitor& visitor) override;

 protected:
  QoxArc2() = default;

 private:
  void Fields(ZmoFields& f);

  double radius_ = 1;
};

class QoxEllipticArc2 : public QoxConic2 {
  ZMO_CLASS(QoxEllipticArc2, QoxConic2);

 public:
  // A whole ellipse. `major_axis` is as long as the major radius.
  QoxEllipticArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center,
                  const ZuGeVector2d& major_axis, double minor_radius);

  double GetMajorRadius() const { return major_radius_; }
  double GetMinorRadius() const { return minor_radius_; }
  void SetRadii(double major, double minor);
  // A unit vector.
  const ZuGeVector2d& GetMajorAxis() const { return major_axis_; }
  void SetMajorAxis(const ZuGeVector2d& axis) { Edit(major_axis_, axis.normal()); }

  std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const override;
  void TransformBy(const ZuGeMatrix2d& matrix) override { SetMajorAxis(matrix * major_axis_); }
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxEllipticArc2() = default;
  void Fields(ZmoFields& f);

  double major_radius_ = 1;
  double minor_radius_ = 1;
  ZuGeVector2d major_axis_ = ZuGeVector2d::kXAxis;
};
