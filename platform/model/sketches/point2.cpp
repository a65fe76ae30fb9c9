/*
 * Lets a point be stored, visited, added to a checksum and unlinked from its curves.
 */
#include "platform/model/sketches/point2.h"

#include "platform/model/geometry/sketch_visitor.h"
#include "platform/model/sketches/curve2.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPoint2, "{4663B3B0-A3CD-4AF2-80C3-7FB1470597CD}");

void QoxPoint2::Fields(ZmoFields& f) {
  f(position_);
  UseFields(f);
}

void QoxPoint2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

void QoxPoint2::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry2::AddToCheckSum(sum);
  // The model-space position is used, so moving the sketch changes the sum too.
  AddPoint(sum, GetPosition3d());
}

void QoxPoint2::Disconnect() {
  for (const auto& curve : GetCurveUses()) curve->RemoveUse(this);
}
