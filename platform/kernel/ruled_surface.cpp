/*
 * Builds one sewn sheet from a strip of ruled surface per coedge. Compute first turns the coedges
 * into Sides, which pair an edge's curve with its direction in its face, and only then makes
 * strips, because FarSide looks through all of them for neighbours to mitre with. Rulings gives
 * the unit direction at a point of an edge, and FarSide scales it by the distance. Each strip
 * spans the edge and its far side.
 */
#include "platform/kernel/ruled_surface.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepFill.hxx>
#include <BRepGProp_Face.hxx>
#include <BRep_Tool.hxx>
#include <GC_MakeSegment.hxx>
#include <GeomAPI_PointsToBSpline.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Surface.hxx>
#include <TColgp_Array1OfPnt.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <cmath>
#include <optional>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace {

using namespace obx;
using namespace obx::internal;

constexpr int kSamples = 48;  // along a curved edge, for the far side of its strip

[[noreturn]] void Fail(uint32_t code) { throw Refusal{WyxResult(code, kKernelSource)}; }

// An edge as its face runs along it.
struct Side {
  ObxCOEDGE coedge;
  TopoDS_Edge edge;  // oriented as in the face
  TopoDS_Face face;
  BRepAdaptor_Curve curve;
};

// The face is searched for the edge because the copy found there carries the direction in which
// the face runs along it. IsSame matches whatever the orientation.
Side SideOf(const ObxCOEDGE& coedge) {
  const TopoDS_Face face = ShapeOf(get_face(coedge));
  const TopoDS_Edge plain = ShapeOf(get_edge(coedge));
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
    if (edge.Current().IsSame(plain)) {
      const TopoDS_Edge oriented = TopoDS::Edge(edge.Current());
      return {coedge, oriented, face, BRepAdaptor_Curve(oriented)};
    }
  Fail(kNullEntity);
}

class Rulings {
 public:
  Rulings(ObxRuledSurface::ERuledSurfaceType type, double angle, const gp_Vec& vector)
      : type_(type), angle_(angle), vector_(vector) {}

  // The unit direction of the ruling at the edge's parameter `t`.
  gp_Vec At(const Side& side, double t) const {
    gp_Pnt point;
    gp_Vec tangent;
    side.curve.D1(t, point, tangent);
    // The curve runs by its own parameter whatever the edge's orientation, so a reversed edge
    // needs its tangent turned for `out` below to leave the face.
    if (side.edge.Orientation() == TopAbs_REVERSED) tangent.Reverse();
    if (tangent.Magnitude() < Precision::Confusion()) Fail(kNoRuling);
    tangent.Normalize();
    if (type_ == ObxRuledSurface::kVector) {
      if (vector_.Magnitude() < Precision::Confusion()) Fail(kNoRuling);
      return vector_.Normalized().Rotated(gp_Ax1(point, tangent), angle_);
    }
    const gp_Vec normal = NormalAt(side.face, point);
    // On a face with its normal along z, lying on the +y side of an edge that runs along x, this
    // gives -y, away from the face. An angle of zero keeps that direction and a right angle gives
    // the normal, whichever type other than kVector is set.
    const gp_Vec out = tangent.Crossed(normal);
    gp_Vec ruling = out * std::cos(angle_) + normal * std::sin(angle_);
    if (ruling.Magnitude() < Precision::Confusion()) Fail(kNoRuling);
    return ruling.Normalized();
  }

 private:
  static gp_Vec NormalAt(const TopoDS_Face& face, const gp_Pnt& point) {
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    GeomAPI_ProjectPointOnSurf projection(point, surface);
    if (projection.NbPoints() == 0) Fail(kNoRuling);
    double u = 0, v = 0;
    projection.LowerDistanceParameters(u, v);
    gp_Pnt at;
    gp_Vec du, dv;
    surface->D1(u, v, at, du, dv);
    gp_Vec normal = du.Crossed(dv);
    if (normal.Magnitude() < Precision::Confusion()) Fail(kNoRuling);
    normal.Normalize();
    return face.Orientation() == TopAbs_REVERSED ? -normal : normal;
  }

  ObxRuledSurface::ERuledSurfaceType type_;
  double angle_;
  gp_Vec vector_;
};

// Where the far sides of two strips that share a corner meet.
gp_Pnt Mitre(const gp_Pnt& corner, const gp_Vec& own, const gp_Vec& other, double distance) {
  // Both rulings are unit vectors, so their sum has a part of 1 + cosine along either, and the
  // scaling makes that part the distance. Rulings along x and y with distance 10 give a cosine of
  // 0 and a corner moved by (10, 10). For opposite rulings the mitre would run off without limit,
  // so the strip's own ruling is used.
  const double cosine = own.Dot(other);
  if (1 + cosine < 1e-6) return corner.Translated(own * distance);
  return corner.Translated((own + other) * (distance / (1 + cosine)));
}

struct Ends {
  double first, last;
};

// The strip's far side, mitred where a neighbour starts or ends at its ends.
TopoDS_Edge FarSide(const Side& side, const std::vector<Side>& all, const Rulings& rulings,
                    double distance) {
  // Along the edge's own curve, as the near side runs.
  const Ends ends{side.curve.FirstParameter(), side.curve.LastParameter()};
  const auto far_at = [&](double t) {
    return side.curve.Value(t).Translated(rulings.At(side, t) * distance);
  };
  const auto mitred = [&](double t) -> gp_Pnt {
    const gp_Pnt corner = side.curve.Value(t);
    for (const Side& other : all) {
      // Compared by address, so `side` must be an element of `all` and not a copy.
      if (&other == &side) continue;
      for (const double their_t : {other.curve.FirstParameter(), other.curve.LastParameter()})
        if (other.curve.Value(their_t).Distance(corner) < get_distance_tolerance() * 10)
          return Mitre(corner, rulings.At(side, t), rulings.At(other, their_t), distance);
    }
    return far_at(t);
  };
  const gp_Pnt start = mitred(ends.first), end = mitred(ends.last);
  if (side.curve.GetType() == GeomAbs_Line) return BRepBuilderAPI_MakeEdge(start, end);

  TColgp_Array1OfPnt points(1, kSamples + 1);
  for (int i = 0; i <= kSamples; ++i)
    points.SetValue(i + 1, far_at(ends.first + (ends.last - ends.first) * i / kSamples));
  // The ends give way to the mitred points, so that this strip's far corners fall on its
  // neighbours'.
  points.SetValue(1, start);
  points.SetValue(kSamples + 1, end);
  GeomAPI_PointsToBSpline fit(points, 3, 8, GeomAbs_C2, 1e-7);
  if (!fit.IsDone()) Fail(kNoRuling);
  return BRepBuilderAPI_MakeEdge(fit.Curve());
}

}  // namespace

WyxResult ObxRuledSurface::Compute(ObxBODY& body) const {
  return Commit([&](Change& change) -> WyxResult {
    if (coedges_.empty()) return WyxResult(kNullEntity, kKernelSource);
    if (!(std::abs(distance_) > get_distance_tolerance()))
      return WyxResult(kNoRuling, kKernelSource);
    change.SetTagManager(tags_);
    std::vector<Side> sides;
    for (const ObxCOEDGE& coedge : coedges_) {
      if (!coedge) return WyxResult(kNullEntity, kKernelSource);
      sides.push_back(SideOf(coedge));
    }
    const Rulings rulings(type_, angle_, gp_Vec(vector_.x, vector_.y, vector_.z));

    BRepBuilderAPI_Sewing sewing(get_distance_tolerance() * 10);
    for (const Side& side : sides) {
      // Set forward so that the near side runs by the curve's parameter, as the far side does; run
      // against each other, the rulings would cross.
      TopoDS_Edge near = side.edge;
      near.Orientation(TopAbs_FORWARD);
      TopoDS_Face strip = BRepFill::Face(near, FarSide(side, sides, rulings, distance_));
      if (reverse_) strip.Reverse();
      change.Generate(get_edge(side.coedge), strip, ObxRole::kLateral);
      sewing.Add(strip);
    }
    sewing.Perform();
    // Sewing may put new faces in place of the strips recorded above, and this leads from a strip
    // to what it became.
    change.Follow([&](const TopoDS_Shape& shape) {
      TopTools_ListOfShape images;
      images.Append(sewing.ModifiedSubShape(shape));
      return images;
    });
    const TopoDS_Shape sheet = sewing.SewedShape();
    if (!change.Checks(sheet)) return WyxResult(kInvalidResult, kKernelSource);
    change.Create(partition_, sheet, body);
    return {};
  });
}
