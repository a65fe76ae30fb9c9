/*
 * Stores a model-space point with its curve uses, adds it to the check sum and takes it out of the
 * curves that use it. A bend corner is recorded in two places: a flag on the corner point itself,
 * and an attribute on the point where bend and line meet, which leads to that corner.
 */
#include "platform/model/geometry/point3.h"

#include "platform/model/geometry/curve3.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPoint3, "{C36563B5-46E9-4E59-802E-E00D3AB3B68E}");
ZMO_DEFINE(QoxBendCornerAttr, "{2E403C76-31CF-4782-9D04-AFF545DC62D2}");

void QoxPoint3::Fields(ZmoFields& f) {
  f(point_);
  UseFields(f);
}

void QoxPoint3::MarkAsBendCorner(bool is_corner) {
  // The same bit means kExtended on a 2-D curve; the two do not clash, because this object is a
  // 3-D point.
  is_corner ? SetFlag(QoxGeomFlag::kBendCorner) : UnsetFlag(QoxGeomFlag::kBendCorner);
}

void QoxPoint3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

void QoxPoint3::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry3::AddToCheckSum(sum);
  AddPoint(sum, point_);
  // Naming another corner changes the sum even if this point has not moved.
  if (const auto bend = FindAttribute<QoxBendCornerAttr>()) AddNodeId(sum, bend->GetCornerPoint());
}

void QoxPoint3::Disconnect() {
  for (const auto& curve : GetCurveUses()) curve->RemoveUse(this);
}

void QoxBendCornerAttr::Fields(ZmoFields& f) { f(corner_, IfCloned{}); }
