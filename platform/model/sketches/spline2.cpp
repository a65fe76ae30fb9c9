/*
 * Supplies the free-form curves of a planar sketch, which differ in where their shape comes from.
 * A spline derives it from fit points and handles or from a stored curve, a reference spline
 * stores it and may have none, and an offset curve computes it from its base whenever asked.
 * GetNurb is the common source, and AllocZuGeCurve2d turns its result into a copy that the caller
 * owns.
 */
#include "platform/model/sketches/spline2.h"

#include "platform/geometry/curve_util.h"
#include "platform/model/geometry/model_curves.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/curve_fields.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxHandle2, "{A39EDB01-0931-4508-80CB-A1C44C7BFA31}");
ZMO_DEFINE(QoxArcHandle2, "{EEFA5CCE-883F-44A1-9E09-3072074027BD}");
ZMO_DEFINE(QoxFreeformCurve2, "{3AE3DA55-7D50-415F-8C1F-C69B9C1D7282}");
ZMO_DEFINE(QoxSpline2, "{0EDCC09A-67BB-4DDB-A4FE-3C550EF368AD}");
ZMO_DEFINE(QoxRefSpline, "{29FBC1BC-F5B5-4084-9399-1222F444DA4C}");
ZMO_DEFINE(QoxOffsetCurve2, "{2B94FBBA-0586-4C59-9B2E-9F8B0BFD2A03}");

QoxHandle2::QoxHandle2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
                       const ZmoRef<QoxPoint2>& end)
    : QoxLine2(fragment, start, end) {
  SetFlag(QoxGeomFlag::kConstruction);
}

QoxArcHandle2::QoxArcHandle2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& center,
                             const ZmoRef<QoxPoint2>& start, const ZmoRef<QoxPoint2>& end)
    : QoxArc2(fragment, center, start, end) {
  SetFlag(QoxGeomFlag::kConstruction);
}

std::unique_ptr<ZuGeCurve2d> QoxFreeformCurve2::AllocZuGeCurve2d() const {
  const auto curve = GetNurb();
  // A curve without a shape gives null, so callers have to check the result.
  return curve ? curve->copy() : nullptr;
}

QoxSpline2::QoxSpline2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
                       const ZmoRef<QoxPoint2>& end, ZuGeNurbCurve2d curve)
    : QoxFreeformCurve2(fragment, start, end), curve_(std::move(curve)) {}

// Needs at least one fit point, since the first and last become the end points of the base class.
QoxSpline2::QoxSpline2(const ZmoRef<QoxFragment>& fragment, const Points& fit_points)
    : QoxFreeformCurve2(fragment, fit_points.front(), fit_points.back()), fit_points_(fit_points) {
  // The end points went to the base class, so just the inner ones are connected: of four points,
  // those at 1 and 2. Writing i + 1 on the left avoids an unsigned wrap when the list is short.
  for (size_t i = 1; i + 1 < fit_points.size(); ++i) QoxUses::Connect(ZmoRef(this), fit_points[i]);
  SetFlag(QoxGeomFlag::kEditableFit);
  // Comes after fit_points_ is set, because GetNurb reads it. The handles are still null here, so
  // neither end is given a direction.
  curve_ = *QoxSpline2::GetNurb();
}

void QoxSpline2::Fields(ZmoFields& f) {
  f(curve_);
  f(fit_points_, IfCloned{});
  f(start_handle_, IfCloned{});
  f(end_handle_, IfCloned{});
  f(arc_handles_, IfCloned{});
}

std::optional<ZuGeNurbCurve2d> QoxSpline2::GetNurb() const {
  const auto direction = [](const ZmoRef<QoxHandle2>& handle) {
    // A missing handle passes a default vector in place of a direction.
    return handle ? handle.Peek()->GetSegment().direction() : ZuGeVector2d();
  };
  return QoxModelCurve::SplineThrough(fit_points_, direction(start_handle_), direction(end_handle_),
                                      curve_);
}

void QoxSpline2::SetNurb(ZuGeNurbCurve2d curve) {
  Edit(curve_, std::move(curve));
  // With the fit points left in place, GetNurb would go on passing them to SplineThrough beside
  // the new curve.
  fit_points_.clear();
}

void QoxSpline2::SetHandles(const ZmoRef<QoxHandle2>& at_start, const ZmoRef<QoxHandle2>& at_end) {
  start_handle_ = at_start;
  Edit(end_handle_, at_end);
}

void QoxSpline2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

QoxRefSpline::QoxRefSpline(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
                           const ZmoRef<QoxPoint2>& end, std::optional<ZuGeNurbCurve2d> curve)
    : QoxFreeformCurve2(fragment, start, end), curve_(std::move(curve)) {
  SetFlag(QoxGeomFlag::kReference);
}

void QoxRefSpline::Fields(ZmoFields& f) { f(curve_); }

void QoxRefSpline::TransformBy(const ZuGeMatrix2d& matrix) {
  // A reference spline without a curve has nothing to transform.
  if (curve_) Transform(*curve_, matrix);
}

void QoxRefSpline::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

QoxOffsetCurve2::QoxOffsetCurve2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxCurve2>& base,
                                 double distance, const ZmoRef<QoxPoint2>& start,
                                 const ZmoRef<QoxPoint2>& end)
    : QoxFreeformCurve2(fragment, start, end), base_(base), distance_(distance) {
  MoveEndPoints();
}

void QoxOffsetCurve2::Fields(ZmoFields& f) {
  f(base_, IfCloned{});
  f(distance_);
}

void QoxOffsetCurve2::MoveEndPoints() {
  // The end points follow the computed curve, not the other way round. Without a curve, or without
  // bounds, they stay where they are.
  const auto curve = QoxOffsetCurve2::GetNurb();
  if (!curve || !IsBounded()) return;
  GetStartPoint()->MoveTo(curve->startPoint());
  GetEndPoint()->MoveTo(curve->endPoint());
}

std::optional<ZuGeNurbCurve2d> QoxOffsetCurve2::GetNurb() const {
  // A damaged file could chain offsets into a ring.
  constexpr int kLongestChain = 8;
  // Counts the offset curves below this one and gives up at the eighth. This has to come before
  // the base is asked for its curve, because that call leads back into GetNurb and would never
  // return in a ring.
  int links = 0;
  for (auto link = ZmoCast<QoxOffsetCurve2>(base_); link;
       link = ZmoCast<QoxOffsetCurve2>(link.Peek()->base_))
    if (++links == kLongestChain) return std::nullopt;

  const auto base = base_ ? base_.Peek()->AllocZuGeCurve2d() : nullptr;
  return base ? ZuGe::Offset(*base, distance_) : std::nullopt;
}

void QoxOffsetCurve2::TransformBy(const ZuGeMatrix2d& matrix) {
  // An arc is kept counter-clockwise instead, which keeps its sides.
  if (matrix.det() < 0 && !ZmoIs<QoxConic2>(base_)) SetDistance(-distance_);
}

void QoxOffsetCurve2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }
