#include "module/derive/sketches/geometry_visitor.h"

#include "module/derive/documents/derived_part.h"
#include "module/derive/sketches/geometry_copies.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/spline2.h"
#include "platform/storage/clone_commander.h"

using namespace QoxDerivedUtil;

bool QoxNodeChronoIDCompare::operator()(const ZmoRef<QoxNode>& a, const ZmoRef<QoxNode>& b) const {
  return (a ? a.Peek()->GetChronoId() : 0) < (b ? b.Peek()->GetChronoId() : 0);
}

QoxDerivedPartGeometryVisitor::QoxDerivedPartGeometryVisitor(
    QoxNodeSet& nodes_to_register, const ZuGeMatrix3d& geometry_transform,
    const ZmoRef<QoxDerivedPartCopier>& copier, NodesByAge* converted, NodesByAge* converted_3d,
    QoxNodeSet* nodes_to_delete)
    : nodes_to_register_(nodes_to_register),
      geometry_transform_(geometry_transform),
      copier_(copier),
      converted_(converted),
      converted_3d_(converted_3d),
      nodes_to_delete_(nodes_to_delete) {}

ZmoRef<QoxGeometry> QoxDerivedPartGeometryVisitor::CloneGeometry(
    const ZmoRef<QoxGeometry>& source, ZmoCloneCommander& commander) const {
  if (!source || !copier_) return {};
  commander.MapSegment(Zmo::SegmentOf(source), Zmo::SegmentOf(copier_));
  if (!commander.IsMapped(source.Peek()->GetFragment()))
    commander.Map(source.Peek()->GetFragment(), copier_.Peek()->GetFragment());
  commander.Add(source);
  return commander.CloneObjects().Succeeded() ? commander.CloneOf(source) : nullptr;
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxPoint2>& clone) {
  ProcessPoint2d(clone, ZmoCast<QoxPoint2>(source_), sketch_transform_);
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxLine2>& clone) {
  ProcessLine2d(clone, ZmoCast<QoxLine2>(source_), sketch_transform_);
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxArc2>& clone) {
  ProcessArc2d(clone, ZmoCast<QoxArc2>(source_), sketch_transform_);
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxEllipticArc2>& clone) {
  ProcessEllipticArc2d(clone, ZmoCast<QoxEllipticArc2>(source_), sketch_transform_);
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxSpline2>& clone) {
  ProcessSpline2d(clone, ZmoCast<QoxFreeformCurve2>(source_), sketch_transform_);
}

void QoxDerivedPartGeometryVisitor::Visit(const ZmoRef<QoxRefSpline>& clone) {
  const auto source = ZmoCast<QoxRefSpline>(source_);
  if (!source) return;
  clone->SetNurb(source.Peek()->GetNurb());
  clone->TransformBy(sketch_transform_);
  clone->SetFlag(QoxGeomFlag::kReference);
  clone->UnsetFlag(QoxGeomFlag::kEditableFit);
}
