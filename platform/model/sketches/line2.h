// A line of a planar sketch. It runs between its end points; without them, from its root along its
// span.
#pragma once

#include "platform/geometry/line.h"
#include "platform/model/sketches/curve2.h"

class QoxLine2 : public QoxCurve2 {
  ZMO_CLASS(QoxLine2, QoxCurve2);

 public:
  QoxLine2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
           const ZmoRef<QoxPoint2>& end);

  ZuGeLineSeg2d GetSegment() const;
  // Sets root and span, and moves no point.
  void SetSegment(const ZuGeLineSeg2d& segment);

  std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const override { return GetSegment().copy(); }
  void TransformBy(const ZuGeMatrix2d& matrix) override;
  void Accept(QoxSketchVisitor& visitor) override;

 protected:
  QoxLine2() = default;

 private:
  void Fields(ZmoFields& f);

  ZuGePoint2d root_;
  ZuGeVector2d span_ = ZuGeVector2d::kXAxis;
};
