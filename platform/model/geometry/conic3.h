// Circles, ellipses and their arcs in model space. They hold their whole shape; their points only
// mark it.
#pragma once

#include "platform/geometry/arc.h"
#include "platform/model/geometry/curve3.h"

// The shape lives in curve_ alone, so moving a marking point leaves the arc as it was, and setting
// the arc leaves the points where they were. A caller that wants them to agree has to change both.
class QoxConic3 : public QoxCurve3 {
  ZMO_CLASS(QoxConic3, QoxCurve3);

 public:
  // The center comes before the ends here but after them in the QoxCurve3 constructor, so the
  // order changes on the way down. Each of the three points may be null.
  QoxConic3(const ZmoRef<QoxFragment>& fragment, const ZuGeEllipArc3d& curve,
            const ZmoRef<QoxPoint3>& center = {}, const ZmoRef<QoxPoint3>& start = {},
            const ZmoRef<QoxPoint3>& end = {})
      : QoxCurve3(fragment, start, end, center), curve_(curve) {}

  const ZuGeEllipArc3d& GetCurve() const { return curve_; }
  void SetCurve(const ZuGeEllipArc3d& curve) { Edit(curve_, curve); }

  // The caller owns the copy, so changing it neither alters curve_ nor marks the conic edited.
  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const override { return curve_.copy(); }
  void TransformBy(const ZuGeMatrix3d& matrix) override { Transform(curve_, matrix); }

 protected:
  QoxConic3() = default;

 private:
  void Fields(ZmoFields& f);

  ZuGeEllipArc3d curve_;
};

class QoxCircle3 : public QoxConic3 {
  ZMO_CLASS(QoxCircle3, QoxConic3);

 public:
  using QoxConic3::QoxConic3;

  // Each concrete class needs its own override: in QoxConic3 `this` would have the base type, for
  // which the visitor has no overload.
  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxCircle3() = default;
};

class QoxEllipse3 : public QoxConic3 {
  ZMO_CLASS(QoxEllipse3, QoxConic3);

 public:
  using QoxConic3::QoxConic3;

  void Accept(QoxSketchVisitor& visitor) override;

 private:
  QoxEllipse3() = default;
};
