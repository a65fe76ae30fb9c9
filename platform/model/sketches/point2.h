// A point of a planar sketch.
#pragma once

#include "platform/model/geometry/use_lists.h"
#include "platform/model/sketches/geometry2.h"

// Only declared here, because curve2.h includes this header.
class QoxCurve2;

class QoxPoint2 : public QoxGeometry2, public QoxCurveUseList<QoxCurve2> {
  ZMO_CLASS(QoxPoint2, QoxGeometry2);

 public:
  QoxPoint2(const ZmoRef<QoxFragment>& fragment, const ZuGePoint2d& position)
      : QoxGeometry2(fragment), position_(position) {}

  const ZuGePoint2d& GetPosition() const { return position_; }
  void SetPosition(const ZuGePoint2d& position) { Edit(position_, position); }
  // The same, unless the point is there already.
  void MoveTo(const ZuGePoint2d& position) {
    // Compute methods call this on each run; skipping an equal position keeps an unchanged result
    // from counting as an edit.
    if (position != position_) SetPosition(position);
  }
  // Worked out on each call, so it follows the sketch's placement. The point has z = 0 in the
  // sketch: with a placement that only shifts by (0, 0, 5), the position (1, 2) becomes (1, 2, 5).
  ZuGePoint3d GetPosition3d() const {
    return Placement() * ZuGePoint3d(position_.x, position_.y, 0);
  }

  void TransformBy(const ZuGeMatrix2d& matrix) override { Transform(position_, matrix); }
  void Accept(QoxSketchVisitor& visitor) override;
  void AddToCheckSum(CheckSum_CRC32& sum) const override;
  void Disconnect() override;

 private:
  QoxPoint2() = default;
  void Fields(ZmoFields& f);

  ZuGePoint2d position_;
};
