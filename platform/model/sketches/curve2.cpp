/*
 * Gives sketch curves their shared behaviour: tying them to their points, lifting their flat shape
 * into model space, feeding the checksum and testing whether a position lies on them. The derived
 * class supplies the shape through AllocZuGeCurve2d, and a null shape becomes a null space curve
 * or a plain false.
 */
#include "platform/model/sketches/curve2.h"

#include "platform/geometry/arc.h"
#include "platform/geometry/curve_util.h"
#include "platform/geometry/line.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxCurve2, "{AD4DCF1E-7EDE-4D64-8A5C-B8B6FFCD2094}");

QoxCurve2::QoxCurve2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
                     const ZmoRef<QoxPoint2>& end, const ZmoRef<QoxPoint2>& center)
    : QoxGeometry2(fragment) {
  Attach(this, start, end, center);
}

void QoxCurve2::Fields(ZmoFields& f) { UseFields(f); }

std::unique_ptr<ZuGeCurve3d> QoxCurve2::AllocZuGeCurve3d() const {
  const auto curve = AllocZuGeCurve2d();
  return curve ? ZuGe::ToSpace(*curve, Placement()) : nullptr;
}

void QoxCurve2::AddToCheckSum(CheckSum_CRC32& sum) const {
  QoxGeometry2::AddToCheckSum(sum);
  for (const auto& point : GetPointUses()) AddNodeId(sum, point);
  AddNodeId(sum, GetCenter());
}

bool QoxGeomUtil::IsOn(const ZmoRef<QoxCurve2>& curve, const ZuGePoint2d& position, bool extended) {
  const auto shape = curve ? curve.Peek()->AllocZuGeCurve2d() : nullptr;
  if (!shape) return false;
  // An endless line through the segment replaces its bounds: a segment from (0, 0) to (1, 0) then
  // also holds (5, 0).
  if (const auto* line = dynamic_cast<ZuGeLinearEnt2d*>(shape.get()); line && extended)
    return ZuGeLine2d(line->pointOnLine(), line->direction()).isOn(position);
  // The shape is a separate object owned here, so new angles do not alter the sketch curve.
  if (auto* arc = dynamic_cast<ZuGeEllipArc2d*>(shape.get()); arc && extended) arc->setAngles(0, 0);
  return shape->isOn(position);
}
