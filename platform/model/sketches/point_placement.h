// Places a sketch point at coordinates that two parameters give, so that what the sketch draws
// around the point follows the parameters: a circle around its centre, a line from its end.
#pragma once

#include "platform/model/core/constraint.h"

class QoxPoint2;
class QoxReal;

class QoxPointPlacement : public QoxDirectedConstraint {
  ZMO_CLASS(QoxPointPlacement, QoxDirectedConstraint);

 public:
  // In the sketch's coordinates.
  QoxPointPlacement(const ZmoRef<QoxPoint2>& point, const ZmoRef<QoxReal>& x,
                    const ZmoRef<QoxReal>& y);

  const ZmoRef<QoxPoint2>& GetPoint() const { return point_; }
  const ZmoRef<QoxReal>& GetX() const { return x_; }
  const ZmoRef<QoxReal>& GetY() const { return y_; }

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxPointPlacement() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxPoint2> point_;
  ZmoRef<QoxReal> x_;
  ZmoRef<QoxReal> y_;
};
