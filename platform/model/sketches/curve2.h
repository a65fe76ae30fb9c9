// A curve of a planar sketch, with the points that lie on it.
#pragma once

#include "platform/model/sketches/point2.h"

class QoxCurve2 : public QoxGeometry2, public QoxPointUseList<QoxPoint2> {
  ZMO_CLASS(QoxCurve2, QoxGeometry2);

 public:
  // In sketch coordinates, from the start point to the end point. Null when the curve has lost
  // what defines it.
  virtual std::unique_ptr<ZuGeCurve2d> AllocZuGeCurve2d() const = 0;

  std::unique_ptr<ZuGeCurve3d> AllocZuGeCurve3d() const final;
  void AddToCheckSum(CheckSum_CRC32& sum) const override;
  void Disconnect() override { Detach(this); }

 protected:
  QoxCurve2() = default;
  // The points, which may be null, learn of the curve.
  QoxCurve2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
            const ZmoRef<QoxPoint2>& end, const ZmoRef<QoxPoint2>& center = {});

 private:
  void Fields(ZmoFields& f);
};

namespace QoxGeomUtil {

// With `extended`, a line counts as endless and an arc as whole.
bool IsOn(const ZmoRef<QoxCurve2>& curve, const ZuGePoint2d& position, bool extended = false);

}  // namespace QoxGeomUtil
