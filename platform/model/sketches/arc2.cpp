#include "platform/model/sketches/arc2.h"

#include "platform/geometry/arc.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxConic2, "{93B39B6D-8EFC-4305-8E17-A2B5F4BE9518}");
ZMO_DEFINE(QoxArc2, "{008594A4-D80A-468B-9944-12BB5C04003F}");
ZMO_DEFINE(QoxEllipticArc2, "{3E3BC2C8-A25E-4E3E-885E-3AC4567A0A71}");

void QoxConic2::MakeArc(const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end) {
  Detach(this);
  Attach(this, start, end, GetCenter());
}

std::unique_ptr<ZuGeCurve2d> QoxConic2::AllocArc(const ZuGeVector2d& axis, double along,
                                                 double across) const {
  if (!GetCenter() || !(along > 0 && across > 0)) return nullptr;
  auto arc = std::make_unique<ZuGeEllipArc2d>(GetCenter().Peek()->GetPosition(), axis * along,
                                              axis.perpVector() * across);
  if (IsBounded())
    arc->setAngles(arc->angleOf(GetStartPoint().Peek()->GetPosition()),
                   arc->angleOf(GetEndPoint().Peek()->GetPosition()));
  return arc;
}

QoxArc2::QoxArc2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center,
                 const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end)
    : QoxConic2(fragment, start, end, center),
      radius_(start->GetPosition().distanceTo(center->GetPosition())) {}

void QoxArc2::Fields(ZmoFields& f) { f(radius_); }

std::unique_ptr<ZuGeCurve2d> QoxArc2::AllocZuGeCurve2d() const {
  return AllocArc(ZuGeVector2d::kXAxis, radius_, radius_);
}

void QoxArc2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

QoxEllipticArc2::QoxEllipticArc2(const ZmoRef<QoxFragment>& fragment,
                                 const ZmoRef<QoxPoint2>& center, const ZuGeVector2d& major_axis,
                                 double minor_radius)
    : QoxConic2(fragment, {}, {}, center),
      major_radius_(major_axis.length()),
      minor_radius_(minor_radius),
      major_axis_(major_axis.normal()) {}

void QoxEllipticArc2::Fields(ZmoFields& f) {
  f(major_radius_);
  f(minor_radius_);
  f(major_axis_);
}

void QoxEllipticArc2::SetRadii(double major, double minor) {
  major_radius_ = major;
  Edit(minor_radius_, minor);
}

std::unique_ptr<ZuGeCurve2d> QoxEllipticArc2::AllocZuGeCurve2d() const {
  return AllocArc(major_axis_, major_radius_, minor_radius_);
}

void QoxEllipticArc2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }
