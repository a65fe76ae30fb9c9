/*
 * Adds up what the check sums of the geometry classes have in common: the node id, some of the
 * flags and, for a curve, its NURBS form. Derived classes call this first and then add their own
 * values with AddPoint and AddNodeId.
 */
#include "platform/model/geometry/geometry.h"

#include "platform/base/check_sum.h"
#include "platform/geometry/nurb_curve.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxGeometry, "{C3035EAC-D22D-4DB1-8A7B-8816C810B027}");

void QoxGeometry::AddToCheckSum(CheckSum_CRC32& sum) const {
  using namespace QoxGeomFlag;
  sum.Add(GetNodeId());
  // Flags outside the mask do not count: setting kEditableFit (0x20) alone leaves the sum
  // unchanged. For a 2-D curve the kBendCorner bit is kExtended, which therefore counts too.
  sum.Add(GetFlags() & (kConstruction | kFixed | kNotSketched | kBendCorner));
  const auto curve = AllocZuGeCurve3d();
  if (!curve) return;
  const ZuGeNurbCurve3d nurb = curve->toNurb();
  for (const ZuGePoint3d& pole : nurb.controlPoints()) AddPoint(sum, pole);
  for (const double knot : nurb.knots()) sum.Add(knot);
  for (const double weight : nurb.weights()) sum.Add(weight);
}

void QoxGeometry::AddPoint(CheckSum_CRC32& sum, const ZuGePoint3d& point) {
  for (const double coordinate : {point.x, point.y, point.z}) sum.Add(coordinate);
}

void QoxGeometry::AddNodeId(CheckSum_CRC32& sum, const ZmoRefBase& node) {
  const auto live = ZmoCast<QoxNode>(node);
  // A reference that yields no node adds 0 instead of being skipped, so the values after it keep
  // their places.
  sum.Add(live ? live.Peek()->GetNodeId() : 0);
}
