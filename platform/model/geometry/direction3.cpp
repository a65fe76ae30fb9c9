/*
 * Stores, transforms and sums a direction that is kept at unit length, or at zero while it is
 * unplaced.
 */
#include "platform/model/geometry/direction3.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxDirection3, "{6B2E94D1-0C7A-4F3E-9D58-A1E7C4B20F96}");

void QoxDirection3::Fields(ZmoFields& f) { f(direction_); }

// A scale leaves it of unit length.
void QoxDirection3::TransformBy(const ZuGeMatrix3d& matrix) {
  ZuGeVector3d moved = direction_;
  moved.transformBy(matrix);
  // A zero vector has no direction to normalise and is what IsNull looks for, so it is kept as it
  // is.
  Edit(direction_, moved.length() == 0 ? moved : moved.normal());
}

void QoxDirection3::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry3::AddToCheckSum(sum);
  // AddPoint takes a point, so the direction goes in as the tip of the vector drawn from the
  // origin.
  AddPoint(sum, ZuGePoint3d::kOrigin + direction_);
}
