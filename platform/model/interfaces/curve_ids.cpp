/*
 * Keeps a work curve on an edge or on a sketch curve. A maker reads the shape of the source,
 * creates a work curve of the matching kind, and lets QoxGeometryMaking compute the constraint
 * once and keep or destroy the result. Later computes come through Place or Copy to PlaceCurve,
 * which refuses a shape of another kind before it changes anything. NewCurveFor and PlaceCurve
 * must sort shapes into kinds alike, or a new curve would fail its first placement and be
 * destroyed.
 */
#include "platform/model/interfaces/curve_ids.h"

#include "platform/geometry/arc.h"
#include "platform/geometry/line.h"
#include "platform/geometry/nurb_curve.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/model/geometry/conic3.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/geometry/spline3.h"
#include "platform/model/interfaces/geometry_making.h"
#include "platform/model/sketches/curve2.h"
#include "platform/model/sketches/planar_sketch.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxEdgeCurveId, "{B207AB4F-B458-4282-8BA8-91A96C9646F7}");
ZMO_DEFINE(QoxSketchCurve, "{4D1E6FE4-39BE-48CE-9A51-FE9AEE260FAA}");

namespace {

// Null for a curve that is no circular or elliptical arc. The result points at the curve itself
// and is valid only as long as that is.
const ZuGeEllipArc3d* ArcOf(const ZuGeCurve3d& curve) {
  return dynamic_cast<const ZuGeEllipArc3d*>(&curve);
}

// A new work curve of the curve's kind, not yet placed.
ZmoRef<QoxCurve3> NewCurveFor(const ZmoRef<QoxFragment>& fragment, const ZuGeCurve3d& curve) {
  if (curve.type() == ZuGe::EntityId::kLineSeg) return Zmo::New<QoxLine3>(fragment, fragment);
  if (const ZuGeEllipArc3d* arc = ArcOf(curve)) {
    if (arc->isCircular()) return Zmo::New<QoxCircle3>(fragment, fragment, *arc);
    return Zmo::New<QoxEllipse3>(fragment, fragment, *arc);
  }
  // Whatever is neither a segment nor an arc becomes a spline through its NURBS form.
  return Zmo::New<QoxSpline3>(fragment, fragment, curve.toNurb(), nullptr, nullptr);
}

// False when the work curve is of another kind than the curve.
bool PlaceCurve(QoxGeometry3& geometry, const ZuGeCurve3d& curve) {
  const ZuGeEllipArc3d* arc = ArcOf(curve);
  if (auto* line = dynamic_cast<QoxLine3*>(&geometry)) {
    if (curve.type() != ZuGe::EntityId::kLineSeg) return false;
    line->SetCurve({curve.startPoint(), curve.endPoint()});
    return true;
  }
  if (auto* circle = dynamic_cast<QoxCircle3*>(&geometry)) {
    if (!arc || !arc->isCircular()) return false;
    circle->SetCurve(*arc);
    return true;
  }
  if (auto* ellipse = dynamic_cast<QoxEllipse3*>(&geometry)) {
    // Circles are refused here just as NewCurveFor gives them a class of their own: an ellipse
    // whose source turns circular is left as it was.
    if (!arc || arc->isCircular()) return false;
    ellipse->SetCurve(*arc);
    return true;
  }
  auto* spline = dynamic_cast<QoxSpline3*>(&geometry);
  // Arcs and segments are turned away although a spline could follow them, because the kind of a
  // work curve is fixed when it is made.
  if (!spline || arc || curve.type() == ZuGe::EntityId::kLineSeg) return false;
  spline->SetSpline3(curve.toNurb());
  return true;
}

}  // namespace

bool QoxEdgeCurveId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  const auto curve = obx::is_EDGE(entity) ? obx::edge_curve(ObxEDGE(entity)) : nullptr;
  return curve && PlaceCurve(geometry, *curve);
}

QoxSketchCurve::QoxSketchCurve(const ZmoRef<QoxCurve2>& curve, const ZmoRef<QoxCurve3>& copy)
    : QoxNodeRefOwnerInterface(curve, copy) {}

ZmoRef<QoxCurve2> QoxSketchCurve::GetRefCurve2() const { return ZmoCast<QoxCurve2>(TargetNode()); }

// The sketch's placement moves the curve as well as its shape in the sketch does.
void QoxSketchCurve::GetDependencies(QoxDependencies& dependencies) const {
  QoxNodeRefOwnerInterface::GetDependencies(dependencies);
  if (const auto curve = GetRefCurve2(); curve && curve.Peek()->GetPlanarSketch())
    dependencies.Add(curve.Peek()->GetPlanarSketch());
}

bool QoxSketchCurve::Copy(const QoxNode& node, QoxGeometry3& geometry) const {
  const auto* source = dynamic_cast<const QoxCurve2*>(&node);
  const auto curve = source ? source->AllocZuGeCurve3d() : nullptr;
  return curve && PlaceCurve(geometry, *curve);
}

namespace QoxGeomUtil {

ZmoRef<QoxCurve3> MakeEdge(const ZmoRef<QoxFragment>& fragment, const ObxEDGE& edge) {
  const auto curve = edge ? obx::edge_curve(edge) : nullptr;
  // All checks come before NewCurveFor, since a return after it would leave an unplaced curve in
  // the fragment. The edge needs a node id for the brep id to name it by.
  if (!fragment || !curve || !obx::find_node_id(edge)) return {};
  return QoxGeometryMaking::OnEntity<QoxEdgeCurveId, QoxEdgeId>(
      fragment, NewCurveFor(fragment, *curve), edge);
}

ZmoRef<QoxCurve3> MakeCurve(const ZmoRef<QoxFragment>& fragment, const ZmoRef<QoxCurve2>& curve) {
  const auto shape = curve ? curve.Peek()->AllocZuGeCurve3d() : nullptr;
  if (!fragment || !shape) return {};
  const auto copy = NewCurveFor(fragment, *shape);
  // Built by hand rather than by MakeCopy, which needs the class of the copy at compile time; here
  // it depends on the shape.
  const auto constraint = Zmo::New<QoxSketchCurve>(fragment, curve, copy);
  return QoxGeometryMaking::KeepIfPlaced(copy, ZmoRef<QoxDirectedConstraint>(constraint));
}

}  // namespace QoxGeomUtil
