// A curve in model space, with the points that lie on it.
#pragma once

#include "platform/model/geometry/point3.h"

class QoxCurve3 : public QoxGeometry3, public QoxPointUseList<QoxPoint3> {
  ZMO_CLASS(QoxCurve3, QoxGeometry3);

 public:
  void AddToCheckSum(CheckSum_CRC32& sum) const override;
  void Disconnect() override { Detach(this); }

 protected:
  QoxCurve3() = default;
  // The points, which may be null, learn of the curve.
  QoxCurve3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
            const ZmoRef<QoxPoint3>& end, const ZmoRef<QoxPoint3>& center = {});

 private:
  void Fields(ZmoFields& f);
};
