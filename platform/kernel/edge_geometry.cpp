#include "platform/kernel/edge_geometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <TopoDS.hxx>
#include <cmath>

#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// Asks the curve of an edge or coedge.
template <typename T, typename Query>
T Ask(const ObxENTITY& edge, Query query) {
  if (!edge) return T();
  return GuardedOr(T(), [&] { return query(BRepAdaptor_Curve(TopoDS::Edge(ShapeOf(edge)))); });
}

bool RunsBackward(const BRepAdaptor_Curve& curve) {
  return curve.Edge().Orientation() == TopAbs_REVERSED;
}

double ParameterAt(const BRepAdaptor_Curve& curve, double fraction) {
  return std::lerp(curve.FirstParameter(), curve.LastParameter(),
                   RunsBackward(curve) ? 1 - fraction : fraction);
}

ZuGeVector3d DirectionAt(const BRepAdaptor_Curve& curve, double parameter) {
  const ZuGeVector3d direction = VectorFrom(curve.DN(parameter, 1)).normal();
  return RunsBackward(curve) ? -direction : direction;
}

}  // namespace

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

double edge_fraction_at(const ObxENTITY& edge, const ZuGePoint3d& point) {
  return Ask<double>(edge, [&](const auto& curve) {
    gp_Pnt nearest;
    double parameter = 0;
    ShapeAnalysis_Curve().Project(curve, PointOf(point), Precision::Confusion(), nearest,
                                  parameter);
    const double span = curve.LastParameter() - curve.FirstParameter();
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
    return DirectionAt(curve, parameter);
  });
}

std::optional<ObxBoundaryPoint> get_point_on_face_boundary(const ObxFACE& face) {
  const std::vector<ObxEDGE> edges = get_all_edges(face);
  if (edges.empty()) return std::nullopt;
  return ObxBoundaryPoint{edge_mid_position(edges.front()), edges.front()};
}

ZuGeVector3d get_edge_direction_on_face_boundary(const ObxFACE& face, const ObxBoundaryPoint& at) {
  return edge_direction_at(find_coedge(at.edge, face), at.point);
}

}  // namespace obx
