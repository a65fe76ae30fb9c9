#include "platform/kernel/simplify/analytic_edges.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_CurveRepresentation.hxx>
#include <BRep_TEdge.hxx>
#include <BRep_Tool.hxx>
#include <ElCLib.hxx>
#include <Geom2d_Curve.hxx>
#include <Geom2d_Line.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomProjLib.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_Surface.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/simplify/analytic_surfaces.h"
#include "platform/kernel/simplify/in_parallel.h"
#include "platform/kernel/tolerances.h"

namespace obx::internal {
namespace {

// Points along an edge at which the new curve is checked against the old one, and against each of
// its faces.
constexpr int kChecksPerEdge = 24;
// Three points this close to one line give no circle.
constexpr double kCollinear = 1e-9;
// A curve whose parameters on a surface run this close to its own pace runs at it.
constexpr double kSamePace = 1e-9;

bool IsAnalyticCurve(GeomAbs_CurveType type) {
  return type == GeomAbs_Line || type == GeomAbs_Circle || type == GeomAbs_Ellipse ||
         type == GeomAbs_Hyperbola || type == GeomAbs_Parabola;
}

// A curve in the coordinates of the whole shape, and the range of it that the edge spans.
struct Span {
  Handle(Geom_Curve) curve;
  double first = 0, last = 0;
};

std::vector<gp_Pnt> PointsAlong(const BRepAdaptor_Curve& curve) {
  std::vector<gp_Pnt> points;
  for (int i = 0; i <= kChecksPerEdge; ++i)
    points.push_back(
        curve.Value(curve.FirstParameter() +
                    (curve.LastParameter() - curve.FirstParameter()) * i / kChecksPerEdge));
  return points;
}

// The parameters of `points` on a curve, each further along than the one before.
bool RunOn(const std::vector<double>& parameters) {
  return std::ranges::adjacent_find(parameters, std::greater_equal<>()) == parameters.end();
}

std::optional<Span> Line(const std::vector<gp_Pnt>& points, double tolerance) {
  const gp_Pnt& start = points.front();
  const gp_Pnt& end = points.back();
  if (start.Distance(end) <= tolerance) return {};
  const gp_Lin line(start, gp_Dir(gp_Vec(start, end)));
  std::vector<double> parameters;
  for (const gp_Pnt& point : points) {
    if (line.Distance(point) > tolerance) return {};
    parameters.push_back(ElCLib::Parameter(line, point));
  }
  if (!RunOn(parameters)) return {};
  return Span{new Geom_Line(line), 0, parameters.back()};
}

// The circle through three points of the edge, turning the way that the edge runs: points in order
// round a circle turn the same way about its axis. A closed edge goes once round.
std::optional<Span> Circle(const std::vector<gp_Pnt>& points, double tolerance, bool is_closed) {
  const size_t n = points.size() - 1;
  const gp_Pnt& a = points.front();
  const gp_Vec u(a, points[n / 3]), v(a, points[2 * n / 3]);
  const gp_Vec normal = u.Crossed(v);
  if (normal.Magnitude() <= kCollinear * u.Magnitude() * v.Magnitude()) return {};
  const gp_Pnt centre = a.Translated(
      (v.Crossed(normal) * u.SquareMagnitude() + normal.Crossed(u) * v.SquareMagnitude()) /
      (2 * normal.SquareMagnitude()));
  const double radius = centre.Distance(a);
  if (radius <= tolerance) return {};
  const gp_Circ circle(gp_Ax2(centre, gp_Dir(normal), gp_Dir(gp_Vec(centre, a))), radius);
  std::vector<double> parameters;
  for (const gp_Pnt& point : points) {
    if (circle.Distance(point) > tolerance) return {};
    parameters.push_back(ElCLib::Parameter(circle, point));
  }
  // The start lies at the circle's own start; a closed edge ends there a turn later.
  parameters.front() = 0;
  if (is_closed) parameters.back() = 2 * std::numbers::pi;
  if (!RunOn(parameters) || parameters.back() > 2 * std::numbers::pi) return {};
  return Span{new Geom_Circle(circle), 0, parameters.back()};
}

// The curves of an edge on one face, made again for a new 3-D curve: two on a seam.
struct OnFace {
  TopoDS_Face face;
  Handle(Geom2d_Curve) curves[2];
  bool is_seam = false;
};

// On a surface of revolution a line or circle of it runs straight in the parameters, at the pace
// of its own parameter: a parallel or meridian, a line along the axis or down the cone.
Handle(Geom2d_Curve) StraightInParameters(const Handle(Geom_Curve) & local, const Span& span,
                                          const Handle(Geom_Surface) & surface) {
  const GeomAdaptor_Surface adaptor(surface);
  if (!IsAnalytic(adaptor.GetType()) || adaptor.GetType() == GeomAbs_Plane) return {};
  gp_Pnt2d start = ParametersOn(adaptor, local->Value(span.first)), end = start;
  // Followed along the curve, so that a parameter that goes round does not jump back.
  for (int i = 1; i <= kChecksPerEdge; ++i) {
    const gp_Pnt2d next = ParametersOn(
        adaptor, local->Value(span.first + (span.last - span.first) * i / kChecksPerEdge));
    double u = next.X(), v = next.Y();
    if (surface->IsUPeriodic())
      u += std::round((end.X() - u) / surface->UPeriod()) * surface->UPeriod();
    if (surface->IsVPeriodic())
      v += std::round((end.Y() - v) / surface->VPeriod()) * surface->VPeriod();
    end.SetCoord(u, v);
  }
  const gp_Vec2d run(start, end);
  if (std::abs(run.Magnitude() - (span.last - span.first)) > kSamePace * (span.last - span.first))
    return {};
  const gp_Dir2d direction(run);
  return new Geom2d_Line(start.Translated(-gp_Vec2d(direction) * span.first), direction);
}

// The new curve in the face's parameters, shifted by whole periods to start where the old one did,
// so that the face's loops stay closed. Null when the projection fails.
Handle(Geom2d_Curve) Projected(const Handle(Geom_Curve) & local, const Span& span,
                               const Handle(Geom_Surface) & surface, const TopoDS_Edge& edge,
                               const TopoDS_Face& face, double tolerance) {
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) old = BRep_Tool::CurveOnSurface(edge, face, first, last);
  if (old.IsNull()) return {};
  Handle(Geom2d_Curve) made = StraightInParameters(local, span, surface);
  if (made.IsNull()) {
    double reached = tolerance;
    made = GeomProjLib::Curve2d(local, span.first, span.last, surface, reached);
  }
  if (made.IsNull()) return {};
  const gp_Vec2d off(made->Value(span.first), old->Value(first));
  gp_Vec2d shift(0, 0);
  if (surface->IsUPeriodic())
    shift.SetX(std::round(off.X() / surface->UPeriod()) * surface->UPeriod());
  if (surface->IsVPeriodic())
    shift.SetY(std::round(off.Y() / surface->VPeriod()) * surface->VPeriod());
  if (shift.SquareMagnitude() > 0) made = Handle(Geom2d_Curve)::DownCast(made->Translated(shift));
  return made;
}

// How far the new curve runs from the face along its curves there; negative if they cannot be
// made.
double OnFaceDeviation(const Span& span, const TopoDS_Edge& edge, const TopoDS_Face& face,
                       double tolerance, OnFace& on) {
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  const Handle(Geom_Curve) local =
      location.IsIdentity() ? span.curve
                            : Handle(Geom_Curve)::DownCast(
                                  span.curve->Transformed(location.Transformation().Inverted()));
  on.face = face;
  on.is_seam = BRep_Tool::IsClosed(edge, face);
  double deviation = 0;
  for (int k = 0; k < (on.is_seam ? 2 : 1); ++k) {
    const TopoDS_Edge oriented =
        TopoDS::Edge(edge.Oriented(k == 0 ? TopAbs_FORWARD : TopAbs_REVERSED));
    on.curves[k] = Projected(local, span, surface, oriented, face, tolerance);
    if (on.curves[k].IsNull()) return -1;
    for (int i = 0; i <= kChecksPerEdge; ++i) {
      const double t = span.first + (span.last - span.first) * i / kChecksPerEdge;
      const gp_Pnt2d uv = on.curves[k]->Value(t);
      deviation = std::max(deviation, surface->Value(uv.X(), uv.Y()).Distance(local->Value(t)));
    }
  }
  return deviation;
}

// What an edge was, so that it can be put back.
struct Former {
  TopoDS_Edge edge;
  BRep_ListOfCurveRepresentation curves;
  double tolerance = 0;
  bool same_parameter = false, same_range = false;

  explicit Former(const TopoDS_Edge& of) : edge(of) {
    const Handle(BRep_TEdge) stored = Handle(BRep_TEdge)::DownCast(of.TShape());
    for (const Handle(BRep_CurveRepresentation) & curve : stored->Curves())
      curves.Append(curve->Copy());
    tolerance = stored->Tolerance();
    same_parameter = stored->SameParameter();
    same_range = stored->SameRange();
  }

  void Restore() const {
    const Handle(BRep_TEdge) stored = Handle(BRep_TEdge)::DownCast(edge.TShape());
    stored->ChangeCurves() = curves;
    stored->Tolerance(tolerance);
    stored->SameParameter(same_parameter);
    stored->SameRange(same_range);
    stored->Modified(true);
  }
};

// The analytic curve along `edge` that lies on every face of it, with its curves there and the
// tolerance that it needs; nothing when there is none.
struct Rebuilding {
  Span span;
  std::vector<OnFace> faces;
  double tolerance = 0;
};

std::optional<Rebuilding> RebuildingOf(const TopoDS_Edge& edge, const TopTools_ListOfShape& faces) {
  if (BRep_Tool::Degenerated(edge) || !BRep_Tool::IsGeometric(edge)) return {};
  const BRepAdaptor_Curve curve(edge);
  if (IsAnalyticCurve(curve.GetType())) return {};
  // A curve on free-form faces alone stays as it is: nothing is gained.
  if (std::ranges::none_of(faces, [](const TopoDS_Shape& face) {
        return IsAnalytic(GeomAdaptor_Surface(BRep_Tool::Surface(TopoDS::Face(face))).GetType());
      }))
    return {};
  const double tolerance = std::max(BRep_Tool::Tolerance(edge), get_distance_tolerance());
  TopoDS_Vertex start, end;
  TopExp::Vertices(edge, start, end);
  const std::vector<gp_Pnt> points = PointsAlong(curve);
  std::optional<Span> span = Line(points, tolerance);
  if (!span) span = Circle(points, tolerance, start.IsSame(end));
  if (!span) return {};
  Rebuilding rebuilding{*span, {}, BRep_Tool::Tolerance(edge)};
  for (const TopoDS_Shape& face : faces) {
    OnFace on;
    // The curves of a seam are stored in the order of the face's parameters, which the face's
    // orientation would swap.
    const double deviation =
        OnFaceDeviation(*span, edge, TopoDS::Face(face.Oriented(TopAbs_FORWARD)), tolerance, on);
    if (deviation < 0 || deviation > tolerance) return {};
    rebuilding.tolerance = std::max(rebuilding.tolerance, deviation);
    rebuilding.faces.push_back(on);
  }
  return rebuilding;
}

void Apply(const TopoDS_Edge& edge, const Rebuilding& rebuilding) {
  BRep_Builder builder;
  builder.UpdateEdge(edge, rebuilding.span.curve, rebuilding.tolerance);
  for (const OnFace& on : rebuilding.faces)
    if (on.is_seam)
      builder.UpdateEdge(edge, on.curves[0], on.curves[1], on.face, rebuilding.tolerance);
    else
      builder.UpdateEdge(edge, on.curves[0], on.face, rebuilding.tolerance);
  builder.Range(edge, rebuilding.span.first, rebuilding.span.last);
  builder.SameRange(edge, true);
  builder.SameParameter(edge, true);
  for (const TopoDS_Vertex& vertex : {TopExp::FirstVertex(edge), TopExp::LastVertex(edge)}) {
    const gp_Pnt at = rebuilding.span.curve->Value(
        vertex.IsSame(TopExp::FirstVertex(edge)) ? rebuilding.span.first : rebuilding.span.last);
    const double needed = std::max(rebuilding.tolerance, at.Distance(BRep_Tool::Pnt(vertex)));
    if (needed > BRep_Tool::Tolerance(vertex)) builder.UpdateVertex(vertex, needed);
  }
}

}  // namespace

int MakeEdgesAnalytic(const TopoDS_Shape& shape) {
  TopTools_IndexedDataMapOfShapeListOfShape faces_of;
  TopExp::MapShapesAndUniqueAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faces_of);
  std::vector<Former> formers;
  std::map<TopoDS_TShape*, std::vector<size_t>> changed_on;  // by face
  std::vector<TopoDS_Face> faces;
  for (int i = 1; i <= faces_of.Extent(); ++i) {
    const TopoDS_Edge edge = TopoDS::Edge(faces_of.FindKey(i).Oriented(TopAbs_FORWARD));
    std::optional<Rebuilding> rebuilding;
    if (!Survives([&] { rebuilding = RebuildingOf(edge, faces_of(i)); }) || !rebuilding) continue;
    formers.emplace_back(edge);
    Apply(edge, *rebuilding);
    for (const OnFace& on : rebuilding->faces) {
      auto& changed = changed_on[on.face.TShape().get()];
      if (changed.empty()) faces.push_back(on.face);
      changed.push_back(formers.size() - 1);
    }
  }
  // A face that the new curves leave unsound has its edges put back, which its neighbours must
  // then bear in turn. The checks only read the faces.
  std::set<size_t> restored;
  for (std::vector<TopoDS_Face> checked = faces; !checked.empty();) {
    std::vector<char> is_valid(checked.size(), false);
    InParallel(
        checked.size(), kFewestFacesPerThread,
        [&](size_t i) { is_valid[i] = BRepCheck_Analyzer(checked[i]).IsValid(); },
        [&](size_t i) { is_valid[i] = false; });
    std::set<size_t> put_back;
    for (size_t i = 0; i < checked.size(); ++i)
      if (!is_valid[i])
        for (const size_t edge : changed_on[checked[i].TShape().get()])
          if (restored.insert(edge).second) put_back.insert(edge);
    for (const size_t edge : put_back) formers[edge].Restore();
    // Those beside a restored edge that still have new ones.
    checked.clear();
    for (const TopoDS_Face& face : faces) {
      const std::vector<size_t>& changed = changed_on[face.TShape().get()];
      if (std::ranges::any_of(changed, [&](size_t edge) { return put_back.contains(edge); }) &&
          !std::ranges::all_of(changed, [&](size_t edge) { return restored.contains(edge); }))
        checked.push_back(face);
    }
  }
  // The curves on the free-form surfaces that the faces had before are of no use now.
  BRepTools::RemoveUnusedPCurves(shape);
  return static_cast<int>(formers.size() - restored.size());
}

}  // namespace obx::internal
