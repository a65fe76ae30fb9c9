/*
 * Answers questions about edges and coedges by way of a curve adaptor, and copies the curve under
 * an edge into the geometry layer's own types. The adaptor's parameters follow the geometry and
 * take no notice of the edge's orientation, so each answer that depends on the way an edge runs is
 * turned round here when the edge is reversed. Fractions are the public measure along an edge, and
 * the adaptor's parameters stay internal. Most queries share one guarded helper that supplies a
 * default value.
 */
#include "platform/kernel/edge_geometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <TopoDS.hxx>
#include <cmath>

#include "platform/geometry/arc.h"
#include "platform/geometry/line.h"
#include "platform/geometry/nurb_curve.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// Asks the curve of an edge or coedge.
template <typename T, typename Query>
T Ask(const ObxENTITY& edge, Query query) {
  // A null handle gives the same default as a query that fails: false, 0, the origin or a zero
  // vector.
  if (!edge) return T();
  return GuardedOr(T(), [&] { return query(BRepAdaptor_Curve(TopoDS::Edge(ShapeOf(edge)))); });
}

bool RunsBackward(const BRepAdaptor_Curve& curve) {
  return curve.Edge().Orientation() == TopAbs_REVERSED;
}

// With parameters from 2 to 6, a fraction of 0.25 is 3 on a forward edge. On a reversed one it
// becomes 0.75 and gives 5, because that edge starts at 6.
double ParameterAt(const BRepAdaptor_Curve& curve, double fraction) {
  return std::lerp(curve.FirstParameter(), curve.LastParameter(),
                   RunsBackward(curve) ? 1 - fraction : fraction);
}

// Takes the curve's own parameter, not a fraction. The first derivative points towards growing
// parameters, hence the change of sign on a reversed edge.
ZuGeVector3d DirectionAt(const BRepAdaptor_Curve& curve, double parameter) {
  const ZuGeVector3d direction = VectorFrom(curve.DN(parameter, 1)).normal();
  return RunsBackward(curve) ? -direction : direction;
}

// The axes carry the radii as their lengths, and the curve's parameters serve directly as the
// angles of the arc.
ZuGeEllipArc3d ArcOf(const gp_Ax2& axes, double major, double minor, double first, double last) {
  return {PointFrom(axes.Location()), VectorFrom(axes.XDirection()) * major,
          VectorFrom(axes.YDirection()) * minor, first, last};
}

// The knots with their repeats, as the geometry layer lists them.
ZuGeNurbCurve3d NurbsOf(const Geom_BSplineCurve& spline) {
  std::vector<ZuGePoint3d> poles;
  std::vector<double> weights, knots;
  for (int i = 1; i <= spline.NbPoles(); ++i) {
    poles.push_back(PointFrom(spline.Pole(i)));
    weights.push_back(spline.Weight(i));
  }
  // Knots 0 and 1, each with multiplicity 3, become 0, 0, 0, 1, 1, 1. The indices of poles and
  // knots start at 1.
  for (int i = 1; i <= spline.NbKnots(); ++i)
    knots.insert(knots.end(), spline.Multiplicity(i), spline.Knot(i));
  // A curve that is not rational reports a weight of 1 for each pole; an empty list says the same.
  if (!spline.IsRational()) weights.clear();
  return {spline.Degree(), std::move(knots), std::move(poles), std::move(weights)};
}

// Follows the geometry and not the edge's orientation, which edge_curve applies afterwards.
std::unique_ptr<ZuGeCurve3d> CurveUnder(const BRepAdaptor_Curve& curve) {
  const double first = curve.FirstParameter(), last = curve.LastParameter();
  switch (curve.GetType()) {
    case GeomAbs_Line:
      return std::make_unique<ZuGeLineSeg3d>(PointFrom(curve.Value(first)),
                                             PointFrom(curve.Value(last)));
    case GeomAbs_Circle: {
      const gp_Circ circle = curve.Circle();
      return ArcOf(circle.Position(), circle.Radius(), circle.Radius(), first, last).copy();
    }
    case GeomAbs_Ellipse: {
      const gp_Elips ellipse = curve.Ellipse();
      return ArcOf(ellipse.Position(), ellipse.MajorRadius(), ellipse.MinorRadius(), first, last)
          .copy();
    }
    default: {
      double from = 0, to = 0;
      const Handle(Geom_Curve) under = BRep_Tool::Curve(curve.Edge(), from, to);
      // Some edges have no curve in space, such as the degenerate one at the tip of a cone.
      if (under.IsNull()) return nullptr;
      // Trimmed before the conversion, so that the result ends where the edge does and not where
      // the whole curve would.
      const Handle(Geom_BSplineCurve) spline =
          GeomConvert::CurveToBSplineCurve(new Geom_TrimmedCurve(under, from, to));
      return NurbsOf(*spline).copy();
    }
  }
}

}  // namespace

std::unique_ptr<ZuGeCurve3d> edge_curve(const ObxEDGE& edge) {
  // Stays null unless CurveUnder returns a curve.
  std::unique_ptr<ZuGeCurve3d> made;
  if (!edge) return made;
  Survives([&] {
    const BRepAdaptor_Curve curve(TopoDS::Edge(ShapeOf(edge)));
    made = CurveUnder(curve);
    // Must use the same test as the other queries, so that the copy starts at edge_start_position.
    if (made && RunsBackward(curve)) made->reverseParam();
  });
  return made;
}

ZuGePoint3d get_position(const ObxVERTEX& vertex) {
  return vertex ? PointFrom(BRep_Tool::Pnt(ShapeOf(vertex))) : ZuGePoint3d();
}

bool is_LinearEdge(const ObxEDGE& edge) {
  return Ask<bool>(edge, [](const auto& curve) { return curve.GetType() == GeomAbs_Line; });
}

bool is_CircularEdge(const ObxEDGE& edge) {
  return Ask<bool>(edge, [](const auto& curve) { return curve.GetType() == GeomAbs_Circle; });
}

double edge_length(const ObxENTITY& edge) {
  return Ask<double>(edge, [](const auto& curve) {
    return GCPnts_AbscissaPoint::Length(curve, Precision::Confusion());
  });
}

ZuGePoint3d edge_position(const ObxENTITY& edge, double fraction) {
  return Ask<ZuGePoint3d>(edge, [&](const auto& curve) {
    return PointFrom(curve.Value(ParameterAt(curve, fraction)));
  });
}

ZuGeVector3d edge_direction(const ObxENTITY& edge, double fraction) {
  return Ask<ZuGeVector3d>(
      edge, [&](const auto& curve) { return DirectionAt(curve, ParameterAt(curve, fraction)); });
}

// Undoes ParameterAt: with parameters from 2 to 6, a nearest point at 5 gives 0.75, or 0.25 on a
// reversed edge.
double edge_fraction_at(const ObxENTITY& edge, const ZuGePoint3d& point) {
  return Ask<double>(edge, [&](const auto& curve) {
    gp_Pnt nearest;
    double parameter = 0;
    ShapeAnalysis_Curve().Project(curve, PointOf(point), Precision::Confusion(), nearest,
                                  parameter);
    const double span = curve.LastParameter() - curve.FirstParameter();
    // An edge without any parameter range would divide by zero.
    if (span == 0) return 0.0;
    const double fraction = (parameter - curve.FirstParameter()) / span;
    return RunsBackward(curve) ? 1 - fraction : fraction;
  });
}

ZuGeVector3d edge_direction_at(const ObxENTITY& edge, const ZuGePoint3d& point) {
  return Ask<ZuGeVector3d>(edge, [&](const auto& curve) {
    gp_Pnt nearest;
    double parameter = 0;
    ShapeAnalysis_Curve().Project(curve, PointOf(point), Precision::Confusion(), nearest,
                                  parameter);
    // The projected parameter is already the curve's own, so it needs no detour through a
    // fraction.
    return DirectionAt(curve, parameter);
  });
}

std::optional<ObxBoundaryPoint> get_point_on_face_boundary(const ObxFACE& face) {
  const std::vector<ObxEDGE> edges = get_all_edges(face);
  if (edges.empty()) return std::nullopt;
  // Keeps the edge with the point, because the direction of the boundary is later asked of that
  // edge.
  return ObxBoundaryPoint{edge_mid_position(edges.front()), edges.front()};
}

ZuGeVector3d get_edge_direction_on_face_boundary(const ObxFACE& face, const ObxBoundaryPoint& at) {
  // Asks the coedge, since the edge itself may run against the boundary of this face, as it does
  // for one of two faces that share it.
  return edge_direction_at(find_coedge(at.edge, face), at.point);
}

}  // namespace obx
