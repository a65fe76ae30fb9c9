#include "platform/kernel/patch.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp_Face.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepOffsetAPI_MakeFilling.hxx>
#include <BRepTools.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_PEquation.hxx>
#include <GeomAPI_PointsToBSplineSurface.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TColgp_Array2OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Pln.hxx>
#include <optional>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

namespace obx {
namespace {

using namespace internal;

[[noreturn]] void Refuse(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// A plane face over a closed wire, with the wire as its outer boundary whichever way it runs.
std::optional<TopoDS_Face> PlaneOver(const TopoDS_Wire& wire) {
  BRepBuilderAPI_MakeFace maker(wire, /*OnlyPlane=*/true);
  if (!maker.IsDone()) return std::nullopt;
  TopoDS_Face face = maker.Face();
  if (BRepTopAdaptor_FClass2d(face, Precision::PConfusion()).PerformInfinitePoint() == TopAbs_IN) {
    maker = BRepBuilderAPI_MakeFace(TopoDS::Wire(wire.Reversed()), true);
    if (!maker.IsDone()) return std::nullopt;
    face = maker.Face();
  }
  return face;
}

// The edges joined end to end into one closed wire, or nothing when they do not close.
std::optional<TopoDS_Wire> ClosedWireOf(const std::vector<TopoDS_Edge>& edges, double tolerance) {
  Handle(TopTools_HSequenceOfShape) loose = new TopTools_HSequenceOfShape;
  for (const TopoDS_Edge& edge : edges) loose->Append(edge);
  Handle(TopTools_HSequenceOfShape) wires;
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(loose, tolerance, /*shared=*/false, wires);
  if (wires->Length() != 1) return std::nullopt;
  // Edges that only end near each other are given shared vertices.
  BRepBuilderAPI_MakeWire joined;
  for (TopExp_Explorer edge(wires->Value(1), TopAbs_EDGE); edge.More(); edge.Next())
    joined.Add(TopoDS::Edge(edge.Current()));
  if (!joined.IsDone()) return std::nullopt;
  const TopoDS_Wire wire = joined.Wire();
  if (!BRep_Tool::IsClosed(wire)) {
    TopoDS_Vertex first, last;
    TopExp::Vertices(wire, first, last);
    if (first.IsNull() || last.IsNull() ||
        BRep_Tool::Pnt(first).Distance(BRep_Tool::Pnt(last)) > tolerance)
      return std::nullopt;
  }
  return wire;
}

// The points where the edges end and no other edge ends too.
std::vector<gp_Pnt> FreeEndsOf(const std::vector<TopoDS_Edge>& edges, double tolerance) {
  std::vector<gp_Pnt> ends;
  for (const TopoDS_Edge& edge : edges) {
    TopoDS_Vertex first, last;
    TopExp::Vertices(edge, first, last);
    for (const TopoDS_Vertex& vertex : {first, last}) {
      const gp_Pnt point = BRep_Tool::Pnt(vertex);
      const auto same = std::ranges::find_if(
          ends, [&](const gp_Pnt& end) { return end.Distance(point) <= tolerance; });
      if (same == ends.end())
        ends.push_back(point);
      else
        ends.erase(same);  // two ends meet there
    }
  }
  return ends;
}

// Straight edges that join the ends of the chains that the edges form, nearest first.
std::vector<TopoDS_Edge> GapsOf(const std::vector<TopoDS_Edge>& edges, double tolerance) {
  std::vector<gp_Pnt> ends = FreeEndsOf(edges, tolerance);
  std::vector<TopoDS_Edge> joins;
  while (ends.size() >= 2) {
    const gp_Pnt from = ends.front();
    ends.erase(ends.begin());
    const auto nearest = std::ranges::min_element(
        ends, {}, [&](const gp_Pnt& end) { return end.SquareDistance(from); });
    joins.push_back(BRepBuilderAPI_MakeEdge(from, *nearest).Edge());
    ends.erase(nearest);
  }
  return joins;
}

GeomAbs_Shape OrderOf(ObxContinuity continuity) {
  switch (continuity) {
    case ObxContinuity::kTangent:
      return GeomAbs_G1;
    case ObxContinuity::kCurvature:
      return GeomAbs_G2;
    default:
      return GeomAbs_C0;
  }
}

struct Boundary {
  struct Edge {
    TopoDS_Edge edge;
    TopoDS_Face face;  // null for an edge met in position only
    ObxContinuity continuity = ObxContinuity::kPosition;
    double factor = ObxFilling::kNaturalFactor;
  };
  std::vector<Edge> edges;

  bool IsPositional() const {
    return std::ranges::all_of(edges, [](const Edge& e) { return e.face.IsNull(); });
  }
  std::vector<TopoDS_Edge> Shapes() const {
    std::vector<TopoDS_Edge> shapes;
    for (const Edge& e : edges) shapes.push_back(e.edge);
    return shapes;
  }
};

Boundary BoundaryOf(const ObxFilling& filling) {
  Boundary boundary;
  for (const ObxFilling::Side& side : filling.sides) {
    const ObxFACE face = get_face(side.coedge);
    if (!side.coedge || !face) Refuse(kNullEntity);
    const bool positional = side.continuity == ObxContinuity::kPosition;
    boundary.edges.push_back({ShapeOf(get_edge(side.coedge)),
                              positional ? TopoDS_Face() : ShapeOf(face), side.continuity,
                              side.factor});
  }
  for (const ObxEDGE& edge : filling.edges) {
    if (!edge) Refuse(kNullEntity);
    boundary.edges.push_back({ShapeOf(edge)});
  }
  for (const ObxBODY& wire : filling.wires) {
    const std::vector<ObxEDGE> edges = get_all_edges(wire);
    if (edges.empty()) Refuse(kNullEntity);
    for (const ObxEDGE& edge : edges) boundary.edges.push_back({ShapeOf(edge)});
  }
  if (boundary.edges.empty()) Refuse(kBoundaryNotClosed);
  if (filling.close_gaps)
    for (const TopoDS_Edge& join : GapsOf(boundary.Shapes(), filling.tolerance))
      boundary.edges.push_back({join});
  return boundary;
}

gp_Dir NormalAt(const TopoDS_Face& face, const gp_Pnt& point) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  GeomAPI_ProjectPointOnSurf projection(point, surface);
  double u = 0, v = 0;
  projection.LowerDistanceParameters(u, v);
  const BRepAdaptor_Surface adaptor(face);
  BRepLProp_SLProps props(adaptor, u, v, 1, Precision::Confusion());
  if (!props.IsNormalDefined()) return gp::DZ();
  gp_Dir normal = props.Normal();
  if (face.Orientation() == TopAbs_REVERSED) normal.Reverse();
  return normal;
}

gp_Pnt MiddleOf(const TopoDS_Edge& edge) {
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  return curve->Value((first + last) / 2);
}

// A patch that meets a face smoothly turns its normal the way that face does, so that the two can
// be stitched into one shell.
TopoDS_Face Oriented(const TopoDS_Face& patch, const Boundary& boundary) {
  for (const Boundary::Edge& side : boundary.edges) {
    if (side.face.IsNull()) continue;
    const gp_Pnt middle = MiddleOf(side.edge);
    if (NormalAt(patch, middle).Dot(NormalAt(side.face, middle)) < 0)
      return TopoDS::Face(patch.Reversed());
    break;
  }
  return patch;
}

// Where a boundary edge is checked: its ends are shared with neighbours, so only inner points.
constexpr int kSamplesOnEdge = 9;
// Factors closer than this ask for the same patch.
constexpr double kFactorsAgree = 1e-9;

std::vector<gp_Pnt> SamplesOn(const TopoDS_Edge& edge) {
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  std::vector<gp_Pnt> points;
  for (int step = 1; step <= kSamplesOnEdge; ++step)
    points.push_back(curve->Value(first + (last - first) * step / (kSamplesOnEdge + 1)));
  return points;
}

double DistanceBetween(const TopoDS_Shape& first, const TopoDS_Shape& second) {
  BRepExtrema_DistShapeShape distance(first, second);
  return distance.IsDone() ? distance.Value() : Precision::Infinite();
}

double DistanceBetween(const TopoDS_Shape& shape, const gp_Pnt& point) {
  return DistanceBetween(shape, BRepBuilderAPI_MakeVertex(point).Vertex());
}

// The curvature of the face at the point, in the direction, which lies in its tangent plane.
std::optional<double> CurvatureAlong(const TopoDS_Face& face, const gp_Pnt& point,
                                     const gp_Dir& direction) {
  GeomAPI_ProjectPointOnSurf projection(point, BRep_Tool::Surface(face));
  double u = 0, v = 0;
  projection.LowerDistanceParameters(u, v);
  const BRepAdaptor_Surface adaptor(face);
  BRepLProp_SLProps props(adaptor, u, v, 2, Precision::Confusion());
  if (!props.IsCurvatureDefined()) return std::nullopt;
  if (props.IsUmbilic()) return props.MaxCurvature();
  gp_Dir max_direction, min_direction;
  props.CurvatureDirections(max_direction, min_direction);
  const double cosine = direction.Dot(max_direction), sine = direction.Dot(min_direction);
  return props.MaxCurvature() * cosine * cosine + props.MinCurvature() * sine * sine;
}

// Whether the patch meets the side as asked, checked point by point along the edge.
bool Honours(const TopoDS_Face& patch, const Boundary::Edge& side, const ObxFilling& filling) {
  for (const gp_Pnt& point : SamplesOn(side.edge)) {
    if (DistanceBetween(patch, point) > filling.tolerance) return false;
    if (side.continuity == ObxContinuity::kPosition) continue;
    const gp_Dir normal = NormalAt(patch, point), beside = NormalAt(side.face, point);
    if (normal.Angle(beside) > filling.angular_tolerance &&
        normal.Angle(beside.Reversed()) > filling.angular_tolerance)
      return false;
    if (side.continuity != ObxContinuity::kCurvature) continue;
    // Across the edge, in the common tangent plane.
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(side.edge, first, last);
    GeomAPI_ProjectPointOnCurve on_curve(point, curve);
    gp_Pnt at;
    gp_Vec tangent;
    curve->D1(on_curve.LowerDistanceParameter(), at, tangent);
    if (tangent.Magnitude() < Precision::Confusion()) continue;
    const gp_Dir across = gp_Dir(tangent).Crossed(beside);
    const auto own = CurvatureAlong(patch, point, across);
    const auto theirs = CurvatureAlong(side.face, point, across);
    if (!own || !theirs) return false;
    const double sign = normal.Dot(beside) < 0 ? -1 : 1;
    if (std::abs(sign * *own - *theirs) >
        ZuGeTolerance::kCurvature * std::max(1.0, std::abs(*theirs)))
      return false;
  }
  return true;
}

// The guides as shapes: edges, and vertices for the points.
std::vector<TopoDS_Shape> GuidesOf(const ObxFilling& filling) {
  std::vector<TopoDS_Shape> guides;
  for (const ObxEDGE& edge : filling.guide_edges) {
    if (!edge) Refuse(kNullEntity);
    guides.push_back(ShapeOf(edge));
  }
  for (const ObxVERTEX& vertex : filling.guide_vertices) {
    if (!vertex) Refuse(kNullEntity);
    guides.push_back(ShapeOf(vertex));
  }
  for (const ZuGePoint3d& point : filling.guide_points)
    guides.push_back(BRepBuilderAPI_MakeVertex(PointOf(point)).Vertex());
  return guides;
}

bool HasGuides(const ObxFilling& filling) {
  return !filling.guide_edges.empty() || !filling.guide_vertices.empty() ||
         !filling.guide_points.empty();
}

std::vector<gp_Pnt> SamplesOn(const Boundary& boundary) {
  std::vector<gp_Pnt> points;
  for (const Boundary::Edge& side : boundary.edges)
    for (const gp_Pnt& point : SamplesOn(side.edge)) points.push_back(point);
  return points;
}

// The plane in which the points lie, when they do.
std::optional<gp_Pln> PlaneOf(const std::vector<gp_Pnt>& points) {
  if (points.size() < 3) return std::nullopt;
  TColgp_Array1OfPnt array(1, static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) array.SetValue(static_cast<int>(i + 1), points[i]);
  const GProp_PEquation fit(array, ZuGeTolerance::kFit);
  if (!fit.IsPlanar()) return std::nullopt;
  return fit.Plane();
}

// How much higher than the patch that bends least the factors of the tangent and curvature sides
// ask it to rise. They must agree, for one patch cannot rise two ways.
double RiseOf(const Boundary& boundary) {
  std::optional<double> factor;
  for (const Boundary::Edge& side : boundary.edges) {
    if (side.face.IsNull() || side.continuity == ObxContinuity::kPosition) continue;
    if (factor && std::abs(*factor - side.factor) > kFactorsAgree) Refuse(kConditionNotHonoured);
    factor = side.factor;
  }
  return factor ? *factor / ObxFilling::kNaturalFactor : 1;
}

// The patch stretched across the plane of its boundary, which stays where it is.
TopoDS_Face Raised(const TopoDS_Face& patch, const gp_Pln& plane, double rise) {
  const gp_XYZ normal = plane.Axis().Direction().XYZ();
  gp_Mat stretch;
  stretch.SetIdentity();
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 3; ++j) stretch(i, j) += (rise - 1) * normal.Coord(i) * normal.Coord(j);
  const gp_GTrsf affinity(stretch, -(rise - 1) * normal.Dot(plane.Location().XYZ()) * normal);
  BRepBuilderAPI_GTransform transform(patch, affinity, /*Copy=*/true);
  if (!transform.IsDone() || transform.Shape().ShapeType() != TopAbs_FACE) Refuse(kCannotFill);
  return TopoDS::Face(transform.Shape());
}

// The centre of the circle in the plane that comes nearest the points, by least squares.
std::optional<gp_Pnt> CircleThrough(const std::vector<gp_Pnt>& points, const gp_Ax3& frame) {
  // x² + y² + a x + b y + c = 0, in the frame's coordinates.
  gp_Mat normal(0, 0, 0, 0, 0, 0, 0, 0, 0);
  gp_XYZ right;
  for (const gp_Pnt& point : points) {
    const gp_Vec offset(frame.Location(), point);
    const double x = offset.Dot(gp_Vec(frame.XDirection()));
    const double y = offset.Dot(gp_Vec(frame.YDirection()));
    const gp_XYZ row(x, y, 1);
    for (int i = 1; i <= 3; ++i)
      for (int j = 1; j <= 3; ++j) normal(i, j) += row.Coord(i) * row.Coord(j);
    right -= row * (x * x + y * y);
  }
  if (std::abs(normal.Determinant()) < Precision::SquareConfusion()) return std::nullopt;
  const gp_XYZ solution = normal.Inverted() * right;
  return frame.Location().Translated(gp_Vec(frame.XDirection()) * (-solution.X() / 2) +
                                     gp_Vec(frame.YDirection()) * (-solution.Y() / 2));
}

// The half sphere over a circle, as one patch without poles: the square maps onto the disk, and the
// disk onto the sphere from its far pole.
TopoDS_Face HalfSphere(const gp_Pnt& center, double radius, const gp_Ax3& frame) {
  constexpr int kGrid = 21;
  TColgp_Array2OfPnt grid(1, kGrid, 1, kGrid);
  for (int i = 1; i <= kGrid; ++i) {
    for (int j = 1; j <= kGrid; ++j) {
      const double s = -1 + 2.0 * (i - 1) / (kGrid - 1), t = -1 + 2.0 * (j - 1) / (kGrid - 1);
      const double x = s * std::sqrt(1 - t * t / 2), y = t * std::sqrt(1 - s * s / 2);
      const double square = x * x + y * y;
      const gp_XYZ on_sphere(2 * x / (1 + square), 2 * y / (1 + square),
                             (1 - square) / (1 + square));
      grid.SetValue(i, j,
                    center.Translated(gp_Vec(frame.XDirection()) * (radius * on_sphere.X()) +
                                      gp_Vec(frame.YDirection()) * (radius * on_sphere.Y()) +
                                      gp_Vec(frame.Direction()) * (radius * on_sphere.Z())));
    }
  }
  const GeomAPI_PointsToBSplineSurface fit(grid, 3, 8, GeomAbs_C2, ZuGeTolerance::kDistance);
  return BRepBuilderAPI_MakeFace(fit.Surface(), Precision::Confusion()).Face();
}

// A face stands steep over a plane when its normal leans more than 60 degrees from the plane's.
constexpr double kSteep = 0.5;

// A filling is a surface displaced from where it starts, by default the plane of its boundary, and
// so can never stand upright at the boundary. Where a tangent side asks for that and the boundary
// is a circle, it starts from the half sphere over it, bulging away from that side's face.
std::optional<TopoDS_Face> UprightStart(const Boundary& boundary) {
  const std::vector<gp_Pnt> points = SamplesOn(boundary);
  const auto flat = PlaneOf(points);
  if (!flat) return std::nullopt;
  const gp_Pln plane = *flat;

  const Boundary::Edge* upright = nullptr;
  for (const Boundary::Edge& side : boundary.edges)
    if (!side.face.IsNull() && side.continuity != ObxContinuity::kPosition &&
        std::abs(NormalAt(side.face, MiddleOf(side.edge)).Dot(plane.Axis().Direction())) < kSteep)
      upright = &side;
  if (!upright) return std::nullopt;

  const auto center = CircleThrough(points, plane.Position());
  if (!center) return std::nullopt;
  double radius = 0;
  for (const gp_Pnt& point : points) radius += point.Distance(*center) / points.size();
  for (const gp_Pnt& point : points)
    if (std::abs(point.Distance(*center) - radius) > ZuGeTolerance::kFit) return std::nullopt;

  // Away from the side's face: from a point inside it towards the boundary's plane.
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(upright->face, u0, u1, v0, v1);
  const gp_Pnt inside = BRep_Tool::Surface(upright->face)->Value((u0 + u1) / 2, (v0 + v1) / 2);
  gp_Dir bulge = plane.Axis().Direction();
  if (gp_Vec(inside, *center).Dot(gp_Vec(bulge)) < 0) bulge.Reverse();
  return HalfSphere(*center, radius, gp_Ax3(*center, bulge, plane.XAxis().Direction()));
}

// The patch that meets the boundary's conditions and passes through its guides while it bends
// least, unchecked.
TopoDS_Face LeastBent(const ObxFilling& filling, const Boundary& boundary) {
  const bool smooth = std::ranges::any_of(boundary.edges, [](const Boundary::Edge& side) {
    return side.continuity != ObxContinuity::kPosition;
  });
  // Tangency takes more points and passes to be met closely.
  BRepOffsetAPI_MakeFilling filler(/*Degree=*/3, /*NbPtsOnCur=*/smooth ? 60 : 15,
                                   /*NbIter=*/smooth ? 3 : 2, /*Anisotropie=*/false,
                                   /*Tol2d=*/1e-5, /*Tol3d=*/filling.tolerance / 10,
                                   /*TolAng=*/filling.angular_tolerance / 10, /*TolCurv=*/0.1,
                                   /*MaxDeg=*/smooth ? 10 : 8, /*MaxSegments=*/smooth ? 20 : 9);
  const auto start = smooth ? UprightStart(boundary) : std::nullopt;
  if (start) {
    // The half sphere is the patch itself when nothing else pulls at it.
    const bool honoured = std::ranges::all_of(
        boundary.edges, [&](const Boundary::Edge& side) { return Honours(*start, side, filling); });
    if (honoured && !HasGuides(filling)) return *start;
    filler.LoadInitSurface(*start);
  }
  for (const Boundary::Edge& side : boundary.edges) {
    if (side.face.IsNull())
      filler.Add(side.edge, GeomAbs_C0, /*IsBound=*/true);
    else
      filler.Add(side.edge, side.face, OrderOf(side.continuity), true);
  }
  for (const TopoDS_Shape& guide : GuidesOf(filling)) {
    if (guide.ShapeType() == TopAbs_VERTEX)
      filler.Add(BRep_Tool::Pnt(TopoDS::Vertex(guide)));
    else
      filler.Add(TopoDS::Edge(guide), GeomAbs_C0, /*IsBound=*/false);
  }
  filler.Build();
  if (!filler.IsDone() || filler.Shape().IsNull() || filler.Shape().ShapeType() != TopAbs_FACE)
    Refuse(kCannotFill);
  return TopoDS::Face(filler.Shape());
}

TopoDS_Face Fill(const ObxFilling& filling, const Boundary& boundary) {
  const double rise = RiseOf(boundary);
  TopoDS_Face patch = LeastBent(filling, boundary);
  if (std::abs(rise - 1) > kFactorsAgree) {
    // Only a flat boundary says which way is up.
    const auto plane = PlaneOf(SamplesOn(boundary));
    if (!plane) Refuse(kConditionNotHonoured);
    patch = Raised(patch, *plane, rise);
  }
  for (const Boundary::Edge& side : boundary.edges)
    if (!Honours(patch, side, filling)) Refuse(kConditionNotHonoured);
  for (const TopoDS_Shape& guide : GuidesOf(filling))
    if (DistanceBetween(patch, guide) > filling.tolerance) Refuse(kGuideNotHonoured);
  return Oriented(patch, boundary);
}

TopoDS_Face Cover(const TopoDS_Wire& wire, double tolerance) {
  if (const auto plane = PlaneOver(wire)) return *plane;
  ObxFilling filling;
  filling.tolerance = tolerance;
  Boundary boundary;
  for (TopExp_Explorer edge(wire, TopAbs_EDGE); edge.More(); edge.Next())
    boundary.edges.push_back({TopoDS::Edge(edge.Current())});
  return Fill(filling, boundary);
}

}  // namespace

bool forms_closed_chain(const std::vector<ObxEDGE>& edges, double tolerance) {
  std::vector<TopoDS_Edge> shapes;
  for (const ObxEDGE& edge : edges)
    if (edge) shapes.push_back(ShapeOf(edge));
  return !shapes.empty() && GuardedOr(false, [&] { return FreeEndsOf(shapes, tolerance).empty(); });
}

WyxResult cover_wires(const ObxBODY& wires, const ObxTagManager* tags,
                      std::vector<ObxFACE>& faces) {
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    std::vector<TopoDS_Shape> made;
    change.Use(wires);
    change.SetTagManager(tags);
    const std::vector<ObxWIRE> loops = get_all_wires(wires);
    if (loops.empty()) Refuse(kBoundaryNotClosed);
    for (const ObxWIRE& loop : loops) {
      if (!is_closed_wire(loop)) Refuse(kBoundaryNotClosed);
      made.push_back(Cover(TopoDS::Wire(ShapeOf(loop)), ZuGeTolerance::kFit));
      change.Generate({}, made.back(), ObxRole::kCover, static_cast<uint32_t>(made.size() - 1));
    }
    change.Replace(wires, CompoundOf(made));
    return {};
  });
  if (result.Succeeded())
    for (const ObxFACE& face : get_all_faces(wires)) faces.push_back(face);
  return result;
}

WyxResult fill_boundary(const ObxFilling& filling, const ObxPartition& partition,
                        const ObxTagManager* tags, ObxBODY& patch) {
  return Commit([&](Change& change) -> WyxResult {
    change.SetTagManager(tags);
    const Boundary boundary = BoundaryOf(filling);
    const bool flat_will_do = boundary.IsPositional() && !HasGuides(filling);
    const auto wire = ClosedWireOf(boundary.Shapes(), filling.tolerance);
    if (!wire) Refuse(kBoundaryNotClosed);
    std::optional<TopoDS_Face> face;
    if (flat_will_do) face = PlaneOver(*wire);
    if (!face) face = Fill(filling, boundary);
    change.Generate({}, *face, ObxRole::kCover);
    change.Create(partition, *face, patch);
    return {};
  });
}

}  // namespace obx
