// A work axis, or a line of a 3-D sketch. A line that has both end points runs between them,
// whatever root and direction it was given.
#pragma once

#include "platform/geometry/line.h"
#include "platform/model/geometry/curve3.h"

class QoxLine3 : public QoxCurve3 {
  ZMO_CLASS(QoxLine3, QoxCurve3);

 public:
  explicit QoxLine3(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& root = {},
                    const ZuGeVector3d& direction = ZuGeVector3d::kZAxis);
  QoxLine3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
           const ZmoRef<QoxPoint3>& end);

  ZuGePoint3d GetRootPosition() const { return GetCurve().startPoint(); }
  // A unit vector.
  ZuGeVector3d GetDirection() const { return GetCurve().direction(); }
  ZuGeLine3d GetLine3() const { return {GetRootPosition(), GetDirection()}; }
  ZuGeLineSeg3d GetCurve() const;

  void SetRootPosition(const ZuGePoint3d& root) { Edit(root_, root); }
  void SetDirection(const ZuGeVector3d& direction) { Edit(span_, direction); }
  void SetCurve(const ZuGeLineSeg3d& segment);

  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const override { return GetCurve().copy(); }
  void TransformBy(const ZuGeMatrix3d& matrix) override;
  void MakeDefaultBrowserLabel() override { MakeNumberedLabel(L"Work Axis"); }
  void Accept(QoxSketchVisitor& visitor) override;

 protected:
  QoxLine3() = default;

 private:
  void Fields(ZmoFields& f);

  ZuGePoint3d root_;
  ZuGeVector3d span_ = ZuGeVector3d::kZAxis;
};

// The line by which a user sets the direction of a 3-D spline at one of its ends.
class QoxHandle3 : public QoxLine3 {
  ZMO_CLASS(QoxHandle3, QoxLine3);

 public:
  QoxHandle3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
             const ZmoRef<QoxPoint3>& end);

 private:
  QoxHandle3() = default;
};
