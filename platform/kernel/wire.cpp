/*
 * Turns runs of curves into Open CASCADE wires and answers questions about finished ones. For a
 * build, neighbouring curves are first given one common vertex where they meet, then each curve
 * becomes an edge between its two vertices, and the edges go into a bare wire inside a CommitNew
 * callback. A gap that is too wide leaves that callback as a Refusal. The queries rely on the
 * shared vertices: a wire counts as closed by vertex identity, and the plane query uses that to
 * choose the side of its normal.
 */
#include "platform/kernel/wire.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Check.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepLib_FindSurface.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// The vertex sits at `a`, and its tolerance is the gap plus Precision::Confusion(), so that it
// also covers `b`. Passing one point twice gives the vertex of a free end.
TopoDS_Vertex VertexJoining(const ZuGePoint3d& a, const ZuGePoint3d& b) {
  const double gap = a.distanceTo(b);
  if (gap > ZuGeTolerance::kEndsMeet) throw Refusal{WyxResult(kInvalidResult, kKernelSource)};
  TopoDS_Vertex vertex;
  BRep_Builder().MakeVertex(vertex, PointOf(a), gap + Precision::Confusion());
  return vertex;
}

// Curve i runs from vertices[i] to vertices[i + 1], so n curves need n + 1 entries. Three curves
// give v0 v1 v2 v3 when open and v0 v1 v2 v0 when closed. The list must not be empty.
std::vector<TopoDS_Edge> EdgesAlong(const std::vector<const ZuGeCurve3d*>& curves, bool closed) {
  const ZuGePoint3d start = curves.front()->startPoint(), end = curves.back()->endPoint();
  std::vector<TopoDS_Vertex> vertices = {VertexJoining(start, closed ? end : start)};
  for (size_t i = 1; i < curves.size(); ++i)
    vertices.push_back(VertexJoining(curves[i - 1]->endPoint(), curves[i]->startPoint()));
  vertices.push_back(closed ? vertices.front() : VertexJoining(end, end));

  std::vector<TopoDS_Edge> edges;
  for (size_t i = 0; i < curves.size(); ++i) {
    const auto [curve, range] = CurveOf(*curves[i]);
    edges.push_back(
        BRepBuilderAPI_MakeEdge(curve, vertices[i], vertices[i + 1], range.lower, range.upper));
  }
  return edges;
}

// Twice the area that the wire encloses, along the normal that it runs counter-clockwise about.
ZuGeVector3d AreaVector(const ObxWIRE& wire) {
  constexpr int kChordsPerEdge = 32;
  ZuGeVector3d sum;
  for (const ObxCOEDGE& coedge : get_all_coedges(wire)) {
    const BRepAdaptor_Curve curve(ShapeOf(coedge));
    const ZuGeInterval range{curve.FirstParameter(), curve.LastParameter()};
    const auto at = [&](int i) {
      return PointFrom(curve.Value(range.at(1.0 * i / kChordsPerEdge))).asVector();
    };
    // Around a loop the choice of origin cancels out: a unit square run counter-clockwise about z
    // sums to (0, 0, 2). BRepAdaptor_Curve ignores an edge's orientation, so a reversed coedge is
    // sampled backwards and its terms change sign.
    for (int i = 0; i < kChordsPerEdge; ++i)
      sum += at(i).crossProduct(at(i + 1)) * (is_coedge_reversed(coedge) ? -1 : 1);
  }
  return sum;
}

}  // namespace

WyxResult build_wire(const std::vector<const ZuGeCurve3d*>& curves, ObxBODY& body,
                     const ObxPartition& partition, std::vector<ObxEDGE>* edges) {
  const auto is_usable = [](const ZuGeCurve3d* curve) {
    return curve && curve->interval().isBounded();
  };
  if (curves.empty() || !std::ranges::all_of(curves, is_usable))
    return WyxResult(kNullEntity, kKernelSource);

  // Declared outside the callback because the edges can only be looked up in `body` once the
  // commit has succeeded.
  std::vector<TopoDS_Edge> shapes;
  const WyxResult result = CommitNew(partition, body, [&] {
    const bool closed = curves.back()->endPoint().distanceTo(curves.front()->startPoint()) <=
                        ZuGeTolerance::kEndsMeet;
    shapes = EdgesAlong(curves, closed);
    TopoDS_Wire wire;
    BRep_Builder().MakeWire(wire);
    for (const TopoDS_Edge& edge : shapes) BRep_Builder().Add(wire, edge);
    wire.Closed(closed);
    return wire;
  });
  if (!result.Succeeded() || !edges) return result;
  edges->clear();
  for (const TopoDS_Edge& shape : shapes) edges->emplace_back(EntityOf(body, shape));
  return result;
}

bool is_closed_wire(const ObxENTITY& wire) {
  const std::vector<ObxCOEDGE> coedges = get_all_coedges(get_wire(wire));
  // Ends that merely coincide do not count; they must share a vertex, as build_wire arranges.
  return !coedges.empty() && get_start_vertex(coedges.front()) == get_end_vertex(coedges.back());
}

bool is_wire_self_intersecting(const ObxENTITY& wire) {
  const TopoDS_Shape shape = ShapeOf(get_wire(wire));
  return !shape.IsNull() &&
         GuardedOr(true, [&] { return !BRepAlgoAPI_Check(shape, /*bTestSE=*/false).IsValid(); });
}

std::optional<ZuGePlane> wire_plane_pr(const ObxENTITY& entity) {
  const ObxWIRE wire = get_wire(entity);
  if (!wire) return std::nullopt;
  return GuardedOr(std::optional<ZuGePlane>(), [&]() -> std::optional<ZuGePlane> {
    const BRepLib_FindSurface finder(ShapeOf(wire), ZuGeTolerance::kEndsMeet, /*OnlyPlane=*/true);
    if (!finder.Found()) return std::nullopt;
    // The finder gives its surface apart from its location, so the plane must be moved by that
    // before use.
    const gp_Pln found =
        Handle(Geom_Plane)::DownCast(finder.Surface())->Pln().Transformed(finder.Location());
    ZuGeVector3d normal = VectorFrom(found.Axis().Direction());
    // An open wire encloses no area to judge by and keeps the normal that was found.
    if (is_closed_wire(wire) && AreaVector(wire).dotProduct(normal) < 0) normal.negate();
    return ZuGePlane(PointFrom(found.Location()), normal);
  });
}

}  // namespace obx
