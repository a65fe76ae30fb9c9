#include "platform/kernel/loft.h"

#include <BRepAdaptor_CompCurve.hxx>
#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <BRepBuilderAPI_GTransform.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepOffsetAPI_MakePipeShell.hxx>
#include <BRepOffsetAPI_ThruSections.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Tool.hxx>
#include <Extrema_ExtPC.hxx>
#include <GCPnts_AbscissaPoint.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnCurve.hxx>
#include <Geom_Curve.hxx>
#include <ShapeAnalysis_FreeBounds.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_HSequenceOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <gp_GTrsf.hxx>
#include <gp_Mat.hxx>
#include <gp_Mat2d.hxx>
#include <gp_Quaternion.hxx>

#include <memory>
#include <optional>
#include <ranges>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

namespace {

// How far a rail may lie from the loft that claims to follow it.
constexpr double kOnRailTolerance = 1e-3;
// A rail sets the size of the section at this many steps along the loft, and is checked at twice
// as many.
constexpr int kRailStations = 8;
// Two directions closer to one line than this sine of the angle between them lie on it.
constexpr double kIndependent = 1e-3;

// A line that a sweep follows, measured by length.
class Line {
 public:
  explicit Line(const TopoDS_Wire& wire)
      : curve_(wire), length_(GCPnts_AbscissaPoint::Length(curve_)) {}

  double Length() const { return length_; }
  // The point and direction at a fraction of the length.
  void At(double fraction, gp_Pnt& point, gp_Vec& tangent) const {
    const GCPnts_AbscissaPoint abscissa(curve_, fraction * length_, curve_.FirstParameter());
    const double u = abscissa.IsDone() ? abscissa.Parameter() : curve_.FirstParameter();
    curve_.D1(u, point, tangent);
  }
  // The fraction of the length at the foot of `point`; negative when there is none.
  double FractionNearest(const gp_Pnt& point) const {
    Extrema_ExtPC extrema(point, curve_);
    if (!extrema.IsDone() || extrema.NbExt() == 0) return -1;
    int best = 1;
    for (int i = 2; i <= extrema.NbExt(); ++i)
      if (extrema.SquareDistance(i) < extrema.SquareDistance(best)) best = i;
    const double u = extrema.Point(best).Parameter();
    return GCPnts_AbscissaPoint::Length(curve_, curve_.FirstParameter(), u) / length_;
  }

 private:
  BRepAdaptor_CompCurve curve_;
  double length_;
};

gp_Pnt CentreOf(const TopoDS_Shape& section) {
  if (section.ShapeType() == TopAbs_VERTEX) return BRep_Tool::Pnt(TopoDS::Vertex(section));
  GProp_GProps properties;
  BRepGProp::LinearProperties(section, properties);
  return properties.CentreOfMass();
}

double AreaOf(const TopoDS_Wire& wire) {
  const BRepBuilderAPI_MakeFace face(wire, /*OnlyPlane=*/true);
  if (!face.IsDone()) return 0;
  GProp_GProps properties;
  BRepGProp::SurfaceProperties(face.Face(), properties);
  return std::abs(properties.Mass());
}

// True when every sampled point of the rail lies on the shape's skin. Measured to the shell, since
// a point inside a solid lies at no distance from the solid.
bool Follows(const TopoDS_Shape& shape, const TopoDS_Wire& rail) {
  TopExp_Explorer shell(shape, TopAbs_SHELL);
  if (!shell.More()) return false;
  const Line line(rail);
  for (int i = 0; i <= 2 * kRailStations; ++i) {
    gp_Pnt point;
    gp_Vec tangent;
    line.At(double(i) / (2 * kRailStations), point, tangent);
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(point).Vertex(), shell.Current());
    if (!distance.IsDone() || distance.Value() > kOnRailTolerance) return false;
  }
  return true;
}

// True when the rail starts on the first wire and ends on the last, or the other way round.
bool Joins(const TopoDS_Wire& rail, const TopoDS_Shape& first, const TopoDS_Shape& last) {
  const Line line(rail);
  gp_Pnt start, end;
  gp_Vec tangent;
  line.At(0, start, tangent);
  line.At(1, end, tangent);
  const auto on = [](const gp_Pnt& point, const TopoDS_Shape& section) {
    BRepExtrema_DistShapeShape distance(BRepBuilderAPI_MakeVertex(point).Vertex(), section);
    return distance.IsDone() && distance.Value() <= kOnRailTolerance;
  };
  return (on(start, first) && on(end, last)) || (on(start, last) && on(end, first));
}

// The one closed or open wire where the plane cuts the shape; null when there is not one.
TopoDS_Wire SliceOf(const TopoDS_Shape& shape, const gp_Pln& plane) {
  BRepAlgoAPI_Section section(shape, plane);
  if (!section.IsDone()) return {};
  Handle(TopTools_HSequenceOfShape) edges = new TopTools_HSequenceOfShape, wires;
  for (TopExp_Explorer edge(section.Shape(), TopAbs_EDGE); edge.More(); edge.Next())
    edges->Append(edge.Current());
  ShapeAnalysis_FreeBounds::ConnectEdgesToWires(edges, Precision::Confusion(), false, wires);
  if (wires.IsNull() || wires->Length() != 1) return {};
  return TopoDS::Wire(wires->Value(1));
}

// A section of a loft that follows rails, and where it stands along the line through the centres.
struct Row {
  TopoDS_Shape shape;  // a wire, or a vertex at an end
  double fraction = 0;
};

std::unique_ptr<BRepOffsetAPI_ThruSections> LoftThrough(const std::vector<Row>& rows, bool solid) {
  auto loft = std::make_unique<BRepOffsetAPI_ThruSections>(solid, /*ruled=*/false);
  loft->CheckCompatibility(true);
  for (const Row& row : rows) {
    if (row.shape.ShapeType() == TopAbs_VERTEX)
      loft->AddVertex(TopoDS::Vertex(row.shape));
    else
      loft->AddWire(TopoDS::Wire(row.shape));
  }
  loft->Build();
  if (!loft->IsDone()) return nullptr;
  return loft;
}

// Where a rail crosses the plane of a slice, and where the slice reaches out towards it from the
// plane's origin.
struct Reach {
  gp_Pnt slice;
  gp_Pnt rail;
};

std::optional<Reach> ReachOf(const TopoDS_Wire& slice, const TopoDS_Wire& rail,
                             const gp_Pln& plane) {
  BRepAlgoAPI_Section crossing(rail, plane);
  TopExp_Explorer vertex(crossing.Shape(), TopAbs_VERTEX);
  if (!crossing.IsDone() || !vertex.More()) return std::nullopt;
  const gp_Pnt centre = plane.Location();
  const gp_Pnt on_rail = BRep_Tool::Pnt(TopoDS::Vertex(vertex.Current()));
  if (centre.Distance(on_rail) <= Precision::Confusion()) return std::nullopt;
  const gp_Pnt far = centre.Translated(4 * gp_Vec(centre, on_rail));
  BRepExtrema_DistShapeShape hit(slice, BRepBuilderAPI_MakeEdge(centre, far).Edge());
  if (!hit.IsDone() || hit.Value() > kOnRailTolerance) return std::nullopt;
  const gp_Pnt on_slice = hit.PointOnShape1(1);
  if (centre.Distance(on_slice) <= Precision::Confusion()) return std::nullopt;
  return Reach{on_slice, on_rail};
}

// A map of the plane onto itself, in the frame's coordinates: (x, y) goes to
// (a x + b y + e, c x + d y + f).
struct PlaneMap {
  double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

gp_XY LocalOf(const gp_Ax3& frame, const gp_Pnt& point) {
  const gp_Vec offset(frame.Location(), point);
  return {offset.Dot(gp_Vec(frame.XDirection())), offset.Dot(gp_Vec(frame.YDirection()))};
}

// The map that takes each point of the slice onto its rail. One rail scales the slice about the
// frame's origin. Two scale it along each, or, when they lie on one line through the origin, scale
// it evenly about a point of that line. Three or more fix an affine map, which must then reach
// each.
std::optional<PlaneMap> StretchOnto(const gp_Ax3& frame, const std::vector<Reach>& reaches) {
  std::vector<gp_XY> from, to;
  for (const Reach& reach : reaches) {
    from.push_back(LocalOf(frame, reach.slice));
    to.push_back(LocalOf(frame, reach.rail));
  }
  if (from.size() == 1) {
    const double scale = to[0].Modulus() / from[0].Modulus();
    return PlaneMap{.a = scale, .d = scale};
  }
  if (from.size() == 2) {
    const double cross = from[0].Crossed(from[1]);
    if (std::abs(cross) > kIndependent * from[0].Modulus() * from[1].Modulus()) {
      // The linear map that takes both reaches onto their rails.
      const gp_Mat2d reaches_in(from[0], from[1]), rails_in(to[0], to[1]);
      gp_Mat2d inverse = reaches_in;
      inverse.Invert();
      const gp_Mat2d map = rails_in * inverse;
      return PlaneMap{.a = map(1, 1), .b = map(1, 2), .c = map(2, 1), .d = map(2, 2)};
    }
    // Along the line, from the one reach to the other; across it, by as much.
    const gp_XY along = from[1] - from[0];
    const double span = along.SquareModulus();
    if (span <= Precision::SquareConfusion()) return std::nullopt;
    const double scale = (to[1] - to[0]).Dot(along) / span;
    const gp_XY shift = to[0] - scale * from[0];
    return PlaneMap{.a = scale, .d = scale, .e = shift.X(), .f = shift.Y()};
  }
  // Least squares over (x, y, 1), one row for each rail; the normal equations are shared by both
  // coordinates.
  gp_Mat normal(0, 0, 0, 0, 0, 0, 0, 0, 0);
  gp_XYZ right_x, right_y;
  for (size_t i = 0; i < from.size(); ++i) {
    const gp_XYZ row(from[i].X(), from[i].Y(), 1);
    for (int r = 1; r <= 3; ++r)
      for (int col = 1; col <= 3; ++col) normal(r, col) += row.Coord(r) * row.Coord(col);
    right_x += row * to[i].X();
    right_y += row * to[i].Y();
  }
  if (std::abs(normal.Determinant()) < Precision::SquareConfusion()) return std::nullopt;
  const gp_Mat inverse = normal.Inverted();
  const gp_XYZ x = inverse * right_x, y = inverse * right_y;
  const PlaneMap map{.a = x.X(), .b = x.Y(), .c = y.X(), .d = y.Y(), .e = x.Z(), .f = y.Z()};
  for (size_t i = 0; i < from.size(); ++i) {
    const gp_XY mapped(map.a * from[i].X() + map.b * from[i].Y() + map.e,
                       map.c * from[i].X() + map.d * from[i].Y() + map.f);
    if ((mapped - to[i]).Modulus() > kOnRailTolerance) return std::nullopt;
  }
  return map;
}

// The shape with the map applied in the frame's plane, which the map leaves where it is.
TopoDS_Shape Transformed(const TopoDS_Shape& shape, const PlaneMap& map, const gp_Ax3& frame) {
  // Global from local: p = o + x X + y Y + z N. In local terms the map is linear plus a shift.
  const gp_Mat axes(frame.XDirection().XYZ(), frame.YDirection().XYZ(),
                    frame.Direction().XYZ());  // columns
  const gp_Mat local(map.a, map.b, 0, map.c, map.d, 0, 0, 0, 1);
  const gp_Mat linear = axes * local * axes.Transposed();
  const gp_XYZ origin = frame.Location().XYZ();
  const gp_XYZ shift = axes * gp_XYZ(map.e, map.f, 0);
  const gp_XYZ translation = origin + shift - linear * origin;
  const bool similar = std::abs(map.b) < Precision::Confusion() &&
                       std::abs(map.c) < Precision::Confusion() &&
                       std::abs(map.a - map.d) < Precision::Confusion() && map.a > 0;
  if (similar) {
    // Kept exact: a move and an even scale leave the curves as they are.
    gp_Trsf scale;
    scale.SetScale(frame.Location(), map.a);
    gp_Trsf move;
    move.SetTranslation(gp_Vec(shift));
    return BRepBuilderAPI_Transform(shape, move * scale, true).Shape();
  }
  BRepBuilderAPI_GTransform transform(shape, gp_GTrsf(linear, translation), true);
  return transform.Shape();
}

gp_Pnt MiddleOfEdge(const TopoDS_Edge& edge) {
  BRepAdaptor_Curve curve(edge);
  return curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2);
}

// A section as a row of edges that run one after the other, which curve points split and order.
struct EdgeRow {
  std::vector<TopoDS_Edge> edges;  // each oriented the way the row runs
  bool closed = false;

  gp_Pnt Start(size_t i) const { return BRep_Tool::Pnt(TopExp::FirstVertex(edges[i], true)); }
};

EdgeRow RowOf(const TopoDS_Wire& wire) {
  EdgeRow row;
  for (BRepTools_WireExplorer edge(wire); edge.More(); edge.Next()) {
    TopoDS_Edge oriented = edge.Current();
    oriented.Orientation(edge.Orientation());
    row.edges.push_back(oriented);
  }
  row.closed = BRep_Tool::IsClosed(wire) ||
               (row.edges.size() > 0 && BRep_Tool::Pnt(TopExp::FirstVertex(row.edges.front(), true))
                                                .Distance(BRep_Tool::Pnt(TopExp::LastVertex(
                                                    row.edges.back(), true))) <= kOnRailTolerance);
  return row;
}

// The edge between two parameters of the curve of an edge, oriented as the edge.
TopoDS_Edge PieceOf(const TopoDS_Edge& edge, double from, double to) {
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  TopoDS_Edge piece = BRepBuilderAPI_MakeEdge(curve, std::min(from, to), std::max(from, to)).Edge();
  piece.Orientation(edge.Orientation());
  return piece;
}

// The index of the edge that starts at the point, after splitting the edge that it lies on; none
// when the point is not on the row.
std::optional<size_t> SplitAt(EdgeRow& row, const gp_Pnt& point) {
  for (size_t i = 0; i < row.edges.size(); ++i)
    if (row.Start(i).Distance(point) <= kOnRailTolerance) return i;
  if (!row.closed && BRep_Tool::Pnt(TopExp::LastVertex(row.edges.back(), true)).Distance(point) <=
                         kOnRailTolerance)
    return row.edges.size();
  for (size_t i = 0; i < row.edges.size(); ++i) {
    const TopoDS_Edge& edge = row.edges[i];
    double first = 0, last = 0;
    const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
    if (curve.IsNull()) continue;
    GeomAPI_ProjectPointOnCurve foot(point, curve, first, last);
    if (foot.NbPoints() == 0 || foot.LowerDistance() > kOnRailTolerance) continue;
    const double at = foot.LowerDistanceParameter();
    const bool forward = edge.Orientation() != TopAbs_REVERSED;
    const TopoDS_Edge before = forward ? PieceOf(edge, first, at) : PieceOf(edge, at, last);
    const TopoDS_Edge after = forward ? PieceOf(edge, at, last) : PieceOf(edge, first, at);
    row.edges[i] = after;
    row.edges.insert(row.edges.begin() + i, before);
    return i + 1;
  }
  return std::nullopt;
}

// The row run the other way round.
void Reverse(EdgeRow& row) {
  std::ranges::reverse(row.edges);
  for (TopoDS_Edge& edge : row.edges) edge.Reverse();
}

// The normal of the area that a closed row encloses, by Newell's rule over points along it.
gp_Vec AreaNormalOf(const EdgeRow& row) {
  std::vector<gp_Pnt> points;
  for (const TopoDS_Edge& edge : row.edges) {
    BRepAdaptor_Curve curve(edge);
    const bool forward = edge.Orientation() != TopAbs_REVERSED;
    for (int k = 0; k < 8; ++k) {
      const double t = k / 8.0;
      const double u =
          forward ? curve.FirstParameter() + t * (curve.LastParameter() - curve.FirstParameter())
                  : curve.LastParameter() - t * (curve.LastParameter() - curve.FirstParameter());
      points.push_back(curve.Value(u));
    }
  }
  gp_XYZ normal;
  for (size_t i = 0; i < points.size(); ++i)
    normal += points[i].XYZ().Crossed(points[(i + 1) % points.size()].XYZ());
  return gp_Vec(normal);
}

// Splits the longest edge of the run from `begin` to `end` in two.
void SplitLongest(EdgeRow& row, size_t begin, size_t end) {
  size_t longest = begin;
  double length = -1;
  for (size_t i = begin; i < end; ++i) {
    const double l = GCPnts_AbscissaPoint::Length(BRepAdaptor_Curve(row.edges[i]));
    if (l > length) length = l, longest = i;
  }
  double first = 0, last = 0;
  BRep_Tool::Curve(row.edges[longest], first, last);
  const TopoDS_Edge edge = row.edges[longest];
  const double middle = (first + last) / 2;
  const bool forward = edge.Orientation() != TopAbs_REVERSED;
  row.edges[longest] = forward ? PieceOf(edge, middle, last) : PieceOf(edge, first, middle);
  row.edges.insert(row.edges.begin() + longest,
                   forward ? PieceOf(edge, first, middle) : PieceOf(edge, middle, last));
}

TopoDS_Wire WireOf(const EdgeRow& row) {
  BRepBuilderAPI_MakeWire wire;
  for (const TopoDS_Edge& edge : row.edges) wire.Add(edge);
  return wire.IsDone() ? wire.Wire() : TopoDS_Wire();
}

}  // namespace

namespace obx::internal {
namespace {

// The new body of a loft or sweep, a solid facing out when asked for one, if it is valid.
WyxResult CreateLofted(Change& change, const TopoDS_Shape& made, bool solid,
                       const ObxPartition& partition, ObxBODY& body) {
  const TopoDS_Shape result = solid ? OutwardSolid(made) : made;
  if (result.IsNull()) return WyxResult(kSectionsDoNotLoft, kKernelSource);
  if (!change.Checks(result)) return WyxResult(kInvalidResult, kKernelSource);
  change.Create(partition, result, body);
  return {};
}

}  // namespace
}  // namespace obx::internal

bool ObxLoft::solid() const {
  if (!open_ends) return true;
  return !closed && caps == kBothCaps;
}

bool ObxLoft::one_end_capped() const {
  return open_ends && !closed && (caps == kStartCap || caps == kEndCap);
}

WyxResult ObxLoft::compute(ObxBODY& body) const {
  if (one_end_capped()) return {obx::kOneEndCapped, obx::internal::kKernelSource};
  if (!chains.empty()) return join_chains(body);
  if (!rails.empty() && !centre_line) return follow_rail(body);
  if (centre_line || !rails.empty()) return sweep(body);
  using namespace obx;
  using namespace obx::internal;
  return Commit([&](Change& change) -> WyxResult {
    const auto fail = [] { return WyxResult(kSectionsDoNotLoft, kKernelSource); };
    if (sections.size() < 2 || (closed && sections.size() < 3)) return fail();
    change.SetTagManager(tags);
    BRepOffsetAPI_ThruSections loft(solid(), /*ruled=*/false);
    loft.CheckCompatibility(true);
    std::vector<TopoDS_Wire> wires;
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& section = sections[i];
      if (section.point) {
        // Only an end may shrink to a point.
        if ((i != 0 && i + 1 != sections.size()) || closed) return fail();
        loft.AddVertex(BRepBuilderAPI_MakeVertex(PointOf(*section.point)));
        continue;
      }
      if (!section.wire || !is_WireBody(section.wire)) return WyxResult(kNullEntity, kKernelSource);
      change.Use(section.wire);
      if (solid() && !is_closed_wire(section.wire)) return fail();
      wires.push_back(TopoDS::Wire(ShapeOf(get_wire(section.wire))));
      loft.AddWire(wires.back());
    }
    if (closed) loft.AddWire(wires.front());
    loft.Build();
    if (!loft.IsDone()) return fail();

    for (const Section& section : sections) {
      if (!section.wire) continue;
      for (const ObxEDGE& edge : get_all_edges(section.wire))
        change.Generate(edge, loft.GeneratedFace(ShapeOf(edge)), ObxRole::kLateral);
      break;
    }
    if (solid() && !closed) {
      change.Generate({}, loft.FirstShape(), ObxRole::kStart);
      change.Generate({}, loft.LastShape(), ObxRole::kEnd);
    }
    return CreateLofted(change, loft.Shape(), solid(), partition, body);
  });
}

WyxResult ObxLoft::sweep(ObxBODY& body) const {
  using namespace obx;
  using namespace obx::internal;
  return Commit([&](Change& change) -> WyxResult {
    const auto fail = [] { return WyxResult(kSectionsDoNotLoft, kKernelSource); };
    const uint32_t guide_failure = centre_line ? kCentreLineNotHonoured : kRailNotHonoured;
    const auto not_honoured = [guide_failure] { return WyxResult(guide_failure, kKernelSource); };
    if (sections.size() < 2 || closed) return fail();
    if (rails.size() > 1 || (centre_line && !rails.empty())) return not_honoured();
    if (!stations.empty() && !centre_line) return not_honoured();
    change.SetTagManager(tags);

    // The sections in their order, each with where it stands along the line swept.
    struct Placed {
      TopoDS_Shape shape;
      double fraction = 0;
      ObxBODY source;
    };
    std::vector<Placed> placed;
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& section = sections[i];
      if (section.point) {
        if (i != 0 && i + 1 != sections.size()) return fail();
        placed.push_back({BRepBuilderAPI_MakeVertex(PointOf(*section.point)).Vertex()});
        continue;
      }
      if (!section.wire || !is_WireBody(section.wire)) return WyxResult(kNullEntity, kKernelSource);
      change.Use(section.wire);
      if (solid() && !is_closed_wire(section.wire)) return fail();
      placed.push_back({TopoDS::Wire(ShapeOf(get_wire(section.wire))), 0, section.wire});
    }

    if (!centre_line) return not_honoured();
    if (!is_WireBody(centre_line)) return not_honoured();
    change.Use(centre_line);
    const TopoDS_Wire spine = TopoDS::Wire(ShapeOf(get_wire(centre_line)));

    try {
      const Line line(spine);
      if (line.Length() <= Precision::Confusion()) return not_honoured();
      for (Placed& section : placed) {
        section.fraction = line.FractionNearest(CentreOf(section.shape));
        if (section.fraction < 0) return not_honoured();
      }
      for (size_t i = 1; i < placed.size(); ++i)
        if (placed[i].fraction < placed[i - 1].fraction) return not_honoured();

      // A section for each station, of the shape of the section before it.
      if (station_places) station_places->clear();
      for (const Station& station : stations) {
        const double fraction =
            station.distance ? *station.distance / line.Length() : station.parameter;
        if (fraction < 0 || fraction > 1) return not_honoured();
        const Placed* base = nullptr;
        for (const Placed& section : placed)
          if (section.shape.ShapeType() == TopAbs_WIRE && (!base || section.fraction <= fraction))
            base = &section;
        if (!base) return not_honoured();
        const double base_area = AreaOf(TopoDS::Wire(base->shape));
        const double area =
            station.scale ? base_area * *station.scale * *station.scale : station.area;
        if (base_area <= 0 || area <= 0) return not_honoured();
        gp_Pnt from, to;
        gp_Vec from_tangent, to_tangent;
        line.At(base->fraction, from, from_tangent);
        line.At(fraction, to, to_tangent);
        if (station_places)
          station_places->push_back({PointFrom(to), VectorFrom(to_tangent.Normalized())});
        gp_Trsf turn, scale;
        turn.SetRotation(gp_Quaternion(from_tangent, to_tangent));
        gp_Trsf about;
        about.SetTranslation(gp_Vec(from, gp::Origin()));
        gp_Trsf back;
        back.SetTranslation(gp_Vec(gp::Origin(), to));
        scale.SetScale(to, std::sqrt(area / base_area));
        const gp_Trsf whole = scale * back * turn * about;
        const TopoDS_Shape shape = BRepBuilderAPI_Transform(base->shape, whole, true).Shape();
        const auto at = std::ranges::find_if(
            placed, [&](const Placed& section) { return section.fraction > fraction; });
        placed.insert(at, Placed{shape, fraction});
      }

      BRepOffsetAPI_MakePipeShell pipe(spine);
      pipe.SetMode(/*IsFrenet=*/false);
      for (const Placed& section : placed) pipe.Add(section.shape, false, false);
      pipe.Build();
      if (!pipe.IsDone()) return not_honoured();
      if (solid() && !pipe.MakeSolid()) return not_honoured();

      for (const Placed& section : placed) {
        if (!section.source) continue;
        for (const ObxEDGE& edge : get_all_edges(section.source))
          change.Generate(edge, pipe.Generated(ShapeOf(edge)), ObxRole::kLateral);
        break;
      }
      if (solid()) {
        change.Generate({}, pipe.FirstShape(), ObxRole::kStart);
        change.Generate({}, pipe.LastShape(), ObxRole::kEnd);
      }
      if (WyxResult made = CreateLofted(change, pipe.Shape(), solid(), partition, body);
          !made.Succeeded())
        return made;
    } catch (const Standard_Failure&) {
      return not_honoured();
    }
    return {};
  });
}

WyxResult ObxLoft::follow_rail(ObxBODY& body) const {
  using namespace obx;
  using namespace obx::internal;
  return Commit([&](Change& change) -> WyxResult {
    const auto fail = [] { return WyxResult(kSectionsDoNotLoft, kKernelSource); };
    const auto not_honoured = [] { return WyxResult(kRailNotHonoured, kKernelSource); };
    if (sections.size() < 2 || closed) return fail();
    if (rails.empty() || !stations.empty()) return not_honoured();
    change.SetTagManager(tags);
    std::vector<Row> rows;
    ObxBODY first_wire;
    for (size_t i = 0; i < sections.size(); ++i) {
      const Section& section = sections[i];
      if (section.point) {
        // Only an end may shrink to a point, and the rails run into it.
        if (i != 0 && i + 1 != sections.size()) return fail();
        rows.push_back({BRepBuilderAPI_MakeVertex(PointOf(*section.point)).Vertex()});
        continue;
      }
      if (!section.wire || !is_WireBody(section.wire)) return WyxResult(kNullEntity, kKernelSource);
      change.Use(section.wire);
      if (solid() && !is_closed_wire(section.wire)) return fail();
      rows.push_back({TopoDS::Wire(ShapeOf(get_wire(section.wire)))});
      if (!first_wire) first_wire = section.wire;
    }
    if (!first_wire) return fail();
    std::vector<TopoDS_Wire> rail_wires;
    for (const ObxBODY& rail : rails) {
      if (!rail || !is_WireBody(rail)) return not_honoured();
      change.Use(rail);
      rail_wires.push_back(TopoDS::Wire(ShapeOf(get_wire(rail))));
    }

    try {
      // The loft without the rails; at steps along the line through the section centres, its slice
      // is stretched in its plane until it reaches every rail.
      const std::unique_ptr plain = LoftThrough(rows, solid());
      if (!plain) return fail();
      BRepBuilderAPI_MakePolygon polygon;
      for (const Row& row : rows) polygon.Add(CentreOf(row.shape));
      if (!polygon.IsDone()) return not_honoured();
      const Line line(polygon.Wire());
      if (line.Length() <= Precision::Confusion()) return not_honoured();
      for (Row& row : rows) row.fraction = line.FractionNearest(CentreOf(row.shape));
      for (const TopoDS_Wire& rail : rail_wires)
        if (!Joins(rail, rows.front().shape, rows.back().shape)) return not_honoured();

      std::vector<Row> all = rows;
      for (int k = 1; k < kRailStations; ++k) {
        const double fraction = double(k) / kRailStations;
        if (std::ranges::any_of(rows, [&](const Row& row) {
              return std::abs(row.fraction - fraction) < 1.0 / (4 * kRailStations);
            }))
          continue;
        gp_Pnt centre;
        gp_Vec tangent;
        line.At(fraction, centre, tangent);
        const gp_Pln plane(centre, gp_Dir(tangent));
        const TopoDS_Wire slice = SliceOf(plain->Shape(), plane);
        if (slice.IsNull()) return not_honoured();
        std::vector<Reach> reaches;
        for (const TopoDS_Wire& rail : rail_wires) {
          const auto reach = ReachOf(slice, rail, plane);
          if (!reach) return not_honoured();
          reaches.push_back(*reach);
        }
        const auto stretch = StretchOnto(plane.Position(), reaches);
        if (!stretch) return not_honoured();
        const TopoDS_Wire grown = TopoDS::Wire(Transformed(slice, *stretch, plane.Position()));
        const auto at =
            std::ranges::find_if(all, [&](const Row& row) { return row.fraction > fraction; });
        all.insert(at, Row{grown, fraction});
      }

      const std::unique_ptr loft = LoftThrough(all, solid());
      if (!loft) return not_honoured();
      for (const ObxEDGE& edge : get_all_edges(first_wire))
        change.Generate(edge, loft->GeneratedFace(ShapeOf(edge)), ObxRole::kLateral);
      if (solid()) {
        if (rows.front().shape.ShapeType() == TopAbs_WIRE)
          change.Generate({}, loft->FirstShape(), ObxRole::kStart);
        if (rows.back().shape.ShapeType() == TopAbs_WIRE)
          change.Generate({}, loft->LastShape(), ObxRole::kEnd);
      }
      TopoDS_Shape result = loft->Shape();
      for (const TopoDS_Wire& rail : rail_wires)
        if (!Follows(result, rail)) return not_honoured();
      if (solid()) {
        result = OutwardSolid(result);
        if (result.IsNull()) return fail();
      }
      if (!change.Checks(result)) return WyxResult(kInvalidResult, kKernelSource);
      change.Create(partition, result, body);
    } catch (const Standard_Failure&) {
      return not_honoured();
    }
    return {};
  });
}

WyxResult ObxLoft::join_chains(ObxBODY& body) const {
  using namespace obx;
  using namespace obx::internal;
  return Commit([&](Change& change) -> WyxResult {
    const auto fail = [] { return WyxResult(kSectionsDoNotLoft, kKernelSource); };
    const auto not_honoured = [] { return WyxResult(kCurvePointNotHonoured, kKernelSource); };
    if (sections.size() < 2 || (closed && sections.size() < 3)) return fail();
    if (!rails.empty() || centre_line || !stations.empty()) return not_honoured();
    for (const auto& chain : chains)
      if (chain.size() != sections.size()) return not_honoured();
    change.SetTagManager(tags);

    try {
      // Each wire section split at its points, turned to run as the first, and made to start at
      // the first chain's point; the chains' edges counted from there.
      std::vector<std::optional<EdgeRow>> rows;
      std::vector<std::vector<size_t>> starts;  // of each chain's edge, in each row
      std::optional<gp_Vec> first_normal;
      for (size_t i = 0; i < sections.size(); ++i) {
        const Section& section = sections[i];
        if (section.point) {
          if ((i != 0 && i + 1 != sections.size()) || closed) return fail();
          for (const auto& chain : chains)
            if (PointOf(chain[i]).Distance(PointOf(*section.point)) > kOnRailTolerance)
              return not_honoured();
          rows.emplace_back();
          starts.emplace_back();
          continue;
        }
        if (!section.wire || !is_WireBody(section.wire))
          return WyxResult(kNullEntity, kKernelSource);
        change.Use(section.wire);
        if (solid() && !is_closed_wire(section.wire)) return fail();
        EdgeRow row = RowOf(TopoDS::Wire(ShapeOf(get_wire(section.wire))));
        if (row.edges.empty()) return fail();
        if (row.closed) {
          const gp_Vec normal = AreaNormalOf(row);
          if (first_normal && normal.Dot(*first_normal) < 0) Reverse(row);
          if (!first_normal) first_normal = normal;
        }
        for (const auto& chain : chains)
          if (!SplitAt(row, PointOf(chain[i]))) return not_honoured();
        if (row.closed) {
          const size_t first = *SplitAt(row, PointOf(chains.front()[i]));
          std::rotate(row.edges.begin(), row.edges.begin() + first, row.edges.end());
        }
        std::vector<size_t> at;
        for (const auto& chain : chains) at.push_back(*SplitAt(row, PointOf(chain[i])));
        if (!std::ranges::is_sorted(at)) return not_honoured();
        rows.push_back(std::move(row));
        starts.push_back(std::move(at));
      }

      // Between one chain and the next every wire section gets as many edges, so that the loft
      // pairs them edge for edge.
      const size_t runs = chains.size() + 1;
      const auto bounds = [&](size_t i, size_t run) {
        const EdgeRow& row = *rows[i];
        const size_t begin = run == 0 ? 0 : starts[i][run - 1];
        const size_t end = run + 1 == runs ? row.edges.size() : starts[i][run];
        return std::pair{begin, end};
      };
      for (size_t run = 0; run < runs; ++run) {
        size_t most = 0;
        for (size_t i = 0; i < rows.size(); ++i) {
          if (!rows[i]) continue;
          const auto [begin, end] = bounds(i, run);
          most = std::max(most, end - begin);
        }
        for (size_t i = 0; i < rows.size(); ++i) {
          if (!rows[i]) continue;
          while (true) {
            const auto [begin, end] = bounds(i, run);
            if (end - begin >= most) break;
            if (end == begin) return not_honoured();  // nothing there to split
            SplitLongest(*rows[i], begin, end);
            for (size_t later = run; later < starts[i].size(); ++later) ++starts[i][later];
          }
        }
      }

      BRepOffsetAPI_ThruSections loft(solid(), /*ruled=*/false);
      loft.CheckCompatibility(false);
      std::vector<TopoDS_Wire> wires;
      for (size_t i = 0; i < sections.size(); ++i) {
        if (!rows[i]) {
          loft.AddVertex(BRepBuilderAPI_MakeVertex(PointOf(*sections[i].point)));
          continue;
        }
        wires.push_back(WireOf(*rows[i]));
        if (wires.back().IsNull()) return fail();
        loft.AddWire(wires.back());
      }
      if (closed) loft.AddWire(wires.front());
      loft.Build();
      if (!loft.IsDone()) return fail();

      // Each chain runs along one edge of the skin, from its first point to its last.
      TopTools_IndexedMapOfShape edges;
      TopExp::MapShapes(loft.Shape(), TopAbs_EDGE, edges);
      for (const auto& chain : chains) {
        const bool joined =
            std::ranges::any_of(std::views::iota(1, edges.Extent() + 1), [&](int k) {
              const TopoDS_Shape& edge = edges(k);
              return std::ranges::all_of(chain, [&](const ZuGePoint3d& point) {
                BRepExtrema_DistShapeShape distance(
                    BRepBuilderAPI_MakeVertex(PointOf(point)).Vertex(), edge);
                return distance.IsDone() && distance.Value() <= kOnRailTolerance;
              });
            });
        if (!joined) return not_honoured();
      }

      for (const Section& section : sections) {
        if (!section.wire) continue;
        const TopoDS_Wire& lofted = wires.front();
        for (const ObxEDGE& edge : get_all_edges(section.wire)) {
          // The pieces of the edge in the lofted wire, which lie on it.
          uint32_t piece = 0;
          for (TopExp_Explorer made(lofted, TopAbs_EDGE); made.More(); made.Next()) {
            BRepExtrema_DistShapeShape distance(
                BRepBuilderAPI_MakeVertex(MiddleOfEdge(TopoDS::Edge(made.Current()))).Vertex(),
                ShapeOf(edge));
            if (distance.IsDone() && distance.Value() <= kOnRailTolerance)
              change.Generate(edge, loft.GeneratedFace(made.Current()), ObxRole::kLateral, piece++);
          }
        }
        break;
      }
      if (solid() && !closed) {
        if (sections.front().wire) change.Generate({}, loft.FirstShape(), ObxRole::kStart);
        if (sections.back().wire) change.Generate({}, loft.LastShape(), ObxRole::kEnd);
      }
      return CreateLofted(change, loft.Shape(), solid(), partition, body);
    } catch (const Standard_Failure&) {
      return not_honoured();
    }
  });
}
