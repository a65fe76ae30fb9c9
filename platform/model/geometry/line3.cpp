/*
 * Keeps a line as a root and a span but reads it through GetCurve, which prefers the end points
 * when the line has both. Setting or transforming the line writes only the stored root and span,
 * so a bounded line follows its points and not these values.
 */
#include "platform/model/geometry/line3.h"

#include "platform/model/geometry/model_curves.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxLine3, "{136DFDBF-8E40-4055-A21F-A123AD5E3E6C}");
ZMO_DEFINE(QoxHandle3, "{B3061AF8-48B1-42F8-8DC5-F66467A7A4BE}");

QoxLine3::QoxLine3(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& root,
                   const ZuGeVector3d& direction)
    : QoxCurve3(fragment, {}, {}), root_(root), span_(direction) {}

QoxLine3::QoxLine3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
                   const ZmoRef<QoxPoint3>& end)
    : QoxCurve3(fragment, start, end) {
  // Copies the segment between the points into root_ and span_, which would otherwise keep their
  // defaults although the line has ends.
  SetCurve(GetCurve());
}

void QoxLine3::Fields(ZmoFields& f) {
  f(root_);
  f(span_);
}

ZuGeLineSeg3d QoxLine3::GetCurve() const {
  return QoxModelCurve::LineBetween<ZuGeLineSeg3d>(*this, root_, span_);
}

void QoxLine3::SetCurve(const ZuGeLineSeg3d& segment) {
  root_ = segment.startPoint();
  // The span is the full vector between the ends, not a unit one: from (1, 0, 0) to (4, 0, 0) it
  // is (3, 0, 0). The root must be set first, because the subtraction uses it.
  Edit(span_, segment.endPoint() - root_);
}

void QoxLine3::TransformBy(const ZuGeMatrix3d& matrix) {
  // The root is moved without a mark of its own, since Transform marks the line edited right
  // after.
  root_.transformBy(matrix);
  Transform(span_, matrix);
}

void QoxLine3::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }

QoxHandle3::QoxHandle3(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint3>& start,
                       const ZmoRef<QoxPoint3>& end)
    : QoxLine3(fragment, start, end) {
  SetFlag(QoxGeomFlag::kConstruction);
}
