/*
 * Ties a model-space curve to its points: the constructor attaches the curve to them, and the
 * check sum takes in their node ids. Exchanging one point for another thus changes the sum even
 * where the shape stays the same.
 */
#include "platform/model/geometry/curve3.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxCurve3, "{00D98431-65DF-47BD-B706-E9B2BA49A641}");

QoxCurve3::QoxCurve3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
                     const ZmoRef<QoxPoint3>& end, const ZmoRef<QoxPoint3>& center)
    : QoxGeometry3(fragment) {
  Attach(this, start, end, center);
}

void QoxCurve3::Fields(ZmoFields& f) { UseFields(f); }

void QoxCurve3::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry3::AddToCheckSum(sum);
  for (const auto& point : GetPointUses()) AddNodeId(sum, point);
  AddNodeId(sum, GetCenter());
}
