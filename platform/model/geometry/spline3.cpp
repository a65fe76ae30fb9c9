/*
 * Implements two model-space splines. QoxSpline3 computes its curve afresh from its live fit
 * points and handles at each GetSpline3 call, with curve_ as the fallback; AllocZuGeCurve3d goes
 * the same way, so check sums follow a moved fit point. QoxRefSpline3 computes nothing and holds
 * the curve it was last given.
 */
#include "platform/model/geometry/spline3.h"

#include "platform/model/geometry/model_curves.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/curve_fields.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSpline3, "{4A2BE694-AE2B-48E6-B4CF-D61F23471E17}");
ZMO_DEFINE(QoxRefSpline3, "{9CD7FBFF-B73C-4955-9603-97E55EE3EE14}");

QoxSpline3::QoxSpline3(const ZmoRef<QoxFragment>& fragment, ZuGeNurbCurve3d curve,
                       const ZmoRef<QoxPoint3>& start, const ZmoRef<QoxPoint3>& end)
    : QoxCurve3(fragment, start, end), curve_(std::move(curve)) {}

// The list must not be empty, since front and back are read before anything could check it.
QoxSpline3::QoxSpline3(const ZmoRef<QoxFragment>& fragment, const Points& fit_points)
    : QoxCurve3(fragment, fit_points.front(), fit_points.back()), fit_points_(fit_points) {
  // The base constructor has already attached the two end points, so only the inner ones are
  // connected: of four points, those at 1 and 2. With two points the loop does not run.
  for (size_t i = 1; i + 1 < fit_points.size(); ++i) QoxUses::Connect(ZmoRef(this), fit_points[i]);
  SetFlag(QoxGeomFlag::kEditableFit);
  // Keeps the first result as the fallback, for when too few fit points live on to make a spline.
  curve_ = GetSpline3();
}

void QoxSpline3::Fields(ZmoFields& f) {
  f(curve_);
  f(fit_points_, IfCloned{});
  f(start_handle_, IfCloned{});
  f(end_handle_, IfCloned{});
}

ZuGeNurbCurve3d QoxSpline3::GetSpline3() const {
  const auto direction = [](const ZmoRef<QoxHandle3>& handle) {
    // A missing handle becomes the zero vector, which SplineThrough takes as a free end.
    return handle ? handle.Peek()->GetDirection() : ZuGeVector3d();
  };
  return QoxModelCurve::SplineThrough(fit_points_, direction(start_handle_), direction(end_handle_),
                                      curve_);
}

void QoxSpline3::SetSpline3(ZuGeNurbCurve3d curve) {
  Edit(curve_, std::move(curve));
  // With no fit points left there is nothing to interpolate, so GetSpline3 returns the curve just
  // set.
  fit_points_.clear();
}

void QoxSpline3::SetHandles(const ZmoRef<QoxHandle3>& at_start, const ZmoRef<QoxHandle3>& at_end) {
  start_handle_ = at_start;
  Edit(end_handle_, at_end);
}

void QoxSpline3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

void QoxRefSpline3::Fields(ZmoFields& f) {
  f(external_curve_);
  f(curve_);
}

void QoxRefSpline3::TransformBy(const ZuGeMatrix3d& matrix) {
  // Before SetCurve there is nothing to move, and the object is not marked edited either.
  if (curve_) Transform(*curve_, matrix);
}

void QoxRefSpline3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }
