/*
 * Describes a line both by its end points and by a stored root and span, with GetSegment and
 * SetSegment passing between the two.
 */
#include "platform/model/sketches/line2.h"

#include "platform/model/geometry/model_curves.h"
#include "platform/model/geometry/sketch_visitor.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxLine2, "{693000B7-6864-4144-AE4F-2D7BF9000BC3}");

QoxLine2::QoxLine2(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxPoint2>& start,
                   const ZmoRef<QoxPoint2>& end)
    : QoxCurve2(fragment, start, end) {
  // Copies the segment between the attached points into root and span, which hold only their
  // defaults until then.
  SetSegment(GetSegment());
}

void QoxLine2::Fields(ZmoFields& f) {
  f(root_);
  f(span_);
}

ZuGeLineSeg2d QoxLine2::GetSegment() const {
  return QoxModelCurve::LineBetween<ZuGeLineSeg2d>(*this, root_, span_);
}

void QoxLine2::SetSegment(const ZuGeLineSeg2d& segment) {
  // The root must be set first, as the span is measured from it: ends (1, 2) and (4, 6) give the
  // span (3, 4).
  root_ = segment.startPoint();
  Edit(span_, segment.endPoint() - root_);
}

void QoxLine2::TransformBy(const ZuGeMatrix2d& matrix) {
  root_.transformBy(matrix);
  Transform(span_, matrix);
}

void QoxLine2::Accept(QoxSketchVisitor& visitor) { visitor.Visit(ZmoRef(this)); }
