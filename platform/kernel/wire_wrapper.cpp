/*
 * Lays a flat closed wire onto a plane, cylinder or cone and replaces the body by the faces it
 * bounds there. A plane needs one rigid move. On a curved surface the outline is first sampled in
 * the map's parameters, x along and y the angle, and the angle it spans decides between a single
 * face and a cut into strips. Roll then carries points from model space through the sketch and the
 * map into the parameters of an Open CASCADE surface, where curves are fitted and joined into a
 * wire. Both routes end in Cover, which checks the faces and swaps them in, and helpers give up by
 * throwing a Refusal.
 */
#include "platform/kernel/wire_wrapper.h"

#include <BRepAlgoAPI_Check.hxx>
#include <BRepAlgoAPI_Splitter.hxx>
#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <GCE2d_MakeSegment.hxx>
#include <Geom2dAPI_Interpolate.hxx>
#include <Geom2d_BSplineCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <gp_Lin2d.hxx>
#include <gp_Pln.hxx>
#include <map>
#include <numbers>

#include "platform/geometry/bbox.h"
#include "platform/kernel/body_history.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

namespace {

using namespace obx;
using namespace obx::internal;
using std::numbers::pi;
using Trace = std::vector<gp_Pnt2d>;

// Fitting starts at kFewestSpans and doubles, so it makes at most seven attempts: 16, 32, 64 and
// so on up to 1024.
constexpr int kFewestSpans = 16, kMostSpans = 1024, kOutlineSpans = 64;
constexpr int kMostStrips = 200;
constexpr double kTolerance = get_distance_tolerance();
// Short of a full turn, since an extent is only sampled.
constexpr double kWidestFace = 1.9 * pi;

// Throwing lets helpers that return shapes give up from deep inside a Commit callback.
void Require(bool condition, uint32_t failure) {
  if (!condition) throw Refusal{WyxResult(failure, kKernelSource)};
}

// The parameters that points along a flat outline are wrapped to, in order; y is the angle.
// `flat` is a wire, or a face with one loop, here and below.
std::vector<ZuGePoint2d> OutlineOf(const ObxFlatMap& map, const ZuGeMatrix3d& to_sketch,
                                   const ObxENTITY& flat) {
  std::vector<ZuGePoint2d> outline;
  for (const ObxCOEDGE& coedge : get_all_coedges(flat)) {
    // Both ends of each coedge are sampled, so corners come twice. That does no harm to an extent,
    // nor to the search for jumps, where equal neighbours differ by zero.
    for (int i = 0; i <= kOutlineSpans; ++i) {
      const ZuGePoint3d point = to_sketch * edge_position(coedge, 1.0 * i / kOutlineSpans);
      outline.push_back(map.ToFace({point.x, point.y}));
    }
  }
  return outline;
}

// Diagonal().y of the result is the angle that the outline spans, and Center().y the angle in its
// middle.
BBox ExtentOf(const std::vector<ZuGePoint2d>& outline) {
  BBox extent;
  for (const ZuGePoint2d& uv : outline) extent.Extend(ZuGePoint3d(uv.x, uv.y, 0));
  return extent;
}

// Unrolled, a cone has a gap straight behind its apex, across which the angle jumps.
bool CrossesGap(const ObxConeDef& cone, const std::vector<ZuGePoint2d>& outline) {
  // The sine turns an angle about the axis into the angle in the unrolled pattern. With a sine of
  // 0.5, a step from 6 to -6 is 6 in the pattern, more than pi, and so a jump, while a step of 0.1
  // is only 0.05. On a cylinder the sine is 0 and nothing jumps.
  const auto jumps = [&](const ZuGePoint2d& from, const ZuGePoint2d& to) {
    return std::abs(cone.sine * (to.y - from.y)) > pi;
  };
  return std::ranges::adjacent_find(outline, jumps) != outline.end();
}

// The cylinder or cone in Open CASCADE's terms, with its seam opposite the angle `middle`, so that
// no wrapped curve need be split there.
class Roll {
 public:
  // The surface must have a cone definition, so planes are dealt with before a Roll is made. Open
  // CASCADE counts u from the X axis of `axes`, which points at the seam, so `middle` falls at u =
  // pi and angles less than pi to either side of it stay between 0 and 2 pi.
  Roll(const ObxFlatMap& map, const ZuGeMatrix3d& to_sketch, double middle)
      : map_(map), to_sketch_(to_sketch), cone_(*map.Surface().Cone()), seam_(middle - pi) {
    const ZuGeVector3d to_seam = ZuGeVector3d(cone_.major_axis).rotateBy(seam_, cone_.axis);
    const gp_Ax3 axes(PointOf(cone_.root), DirectionOf(cone_.axis), DirectionOf(to_seam));
    // A cylinder arrives as a cone with a sine of 0, and Geom_ConicalSurface does not accept a
    // half-angle of zero.
    if (cone_.sine == 0)
      surface_ = new Geom_CylindricalSurface(axes, cone_.Radius());
    else
      surface_ = new Geom_ConicalSurface(axes, std::asin(cone_.sine), cone_.Radius());
  }

  const Handle(Geom_Surface) & Surface() const { return surface_; }
  gp_Pnt PointAt(const gp_Pnt2d& uv) const { return surface_->Value(uv.X(), uv.Y()); }

  // The result is (u, v) on `surface_`. u is not reduced to a single turn here, since a jump by 2
  // pi would break the curves fitted through these points.
  gp_Pnt2d Wrap(const ZuGePoint3d& point) const {
    const ZuGePoint3d flat = to_sketch_ * point;
    const ZuGePoint2d uv = map_.ToFace({flat.x, flat.y});
    // Geom_ConicalSurface measures v along the generator, not along the axis. With a cosine of
    // 0.5, a height of 3 above the root gives v = 6.
    const double height = (map_.Surface().Eval(uv) - cone_.root).dotProduct(cone_.axis);
    return {uv.y - seam_, height / cone_.cosine};
  }

  Trace TraceOf(const ObxENTITY& edge, int spans) const {
    Trace trace;
    for (int i = 0; i <= spans; ++i) trace.push_back(Wrap(edge_position(edge, 1.0 * i / spans)));
    return trace;
  }

 private:
  // Held by reference, like the matrix below, so both must outlive the Roll.
  const ObxFlatMap& map_;
  const ZuGeMatrix3d& to_sketch_;
  ObxConeDef cone_;
  double seam_;
  Handle(Geom_Surface) surface_;
};

bool IsStraight(const Trace& trace) {
  // A closed or tiny curve has no chord to take a direction from, and gp_Lin2d needs one.
  if (trace.front().Distance(trace.back()) < kTolerance) return false;
  const gp_Lin2d chord(trace.front(), gp_Vec2d(trace.front(), trace.back()));
  return std::ranges::all_of(
      trace, [&](const gp_Pnt2d& point) { return chord.Contains(point, Precision::PConfusion()); });
}

// Through the points of the edge at `spans` even steps, with parameters from 0 to 1.
Handle(Geom2d_BSplineCurve) Interpolate(const Roll& roll, const ObxEDGE& edge, int spans) {
  constexpr double kStep = 1e-5;
  const Trace trace = roll.TraceOf(edge, spans);
  const Handle(TColgp_HArray1OfPnt2d) points = new TColgp_HArray1OfPnt2d(1, spans + 1);
  const Handle(TColStd_HArray1OfReal) parameters = new TColStd_HArray1OfReal(1, spans + 1);
  for (int i = 0; i <= spans; ++i) {
    points->SetValue(i + 1, trace[i]);
    // Even parameters make the fitted curve at t comparable with the edge at the same t, which is
    // how WrappedCurve measures the error.
    parameters->SetValue(i + 1, 1.0 * i / spans);
  }
  // The difference is taken forwards, so the slope at the end starts from 1 - kStep, which keeps
  // both samples within the edge.
  const auto slope = [&](double from) {
    return gp_Vec2d(roll.Wrap(edge_position(edge, from)),
                    roll.Wrap(edge_position(edge, from + kStep))) /
           kStep;
  };
  Geom2dAPI_Interpolate fit(points, parameters, /*PeriodicFlag=*/false, Precision::PConfusion());
  // Without scaling, the slopes are used at their full length. They are derivatives by the same 0
  // to 1 parameter as the points, so they already fit.
  fit.Load(slope(0), slope(1 - kStep), /*Scale=*/false);
  fit.Perform();
  return fit.Curve();
}

// An edge that is straight in the surface's parameters, such as one along a generator, becomes a
// plain segment. Others are interpolated with ever more spans until the error is small enough.
Handle(Geom2d_BoundedCurve) WrappedCurve(const Roll& roll, const ObxEDGE& edge) {
  constexpr double kFitTolerance = 10 * kTolerance;
  if (const Trace trace = roll.TraceOf(edge, kFewestSpans); IsStraight(trace))
    return Handle(Geom2d_BoundedCurve)(GCE2d_MakeSegment(trace.front(), trace.back()).Value());
  for (int spans = kFewestSpans; spans <= kMostSpans; spans *= 2) {
    const Handle(Geom2d_BoundedCurve) curve = Interpolate(roll, edge, spans);
    double error = 0;
    // The fit passes through its own points, so the error is looked for halfway between them: with
    // 16 spans, first at 0.5 / 16 = 0.03125. It is measured in space, because u is an angle and v
    // a length.
    for (int i = 0; i < spans; ++i) {
      const double between = (i + 0.5) / spans;
      error = std::max(error, roll.PointAt(curve->Value(between))
                                  .Distance(roll.PointAt(roll.Wrap(edge_position(edge, between)))));
    }
    if (error < kFitTolerance) return curve;
  }
  throw Refusal{WyxResult(kCannotWrap, kKernelSource)};
}

// In the surface's parameters.
bool RunsCounterClockwise(const Roll& roll, const ObxENTITY& flat) {
  // Twice the signed area by the shoelace formula, of which only the sign matters.
  double area = 0;
  for (const ObxCOEDGE& coedge : get_all_coedges(flat)) {
    const Trace trace = roll.TraceOf(coedge, kOutlineSpans);
    for (int i = 0; i < kOutlineSpans; ++i) area += trace[i].XY().Crossed(trace[i + 1].XY());
  }
  return area > 0;
}

TopoDS_Wire WrapWire(Change& change, const Roll& roll, const ObxENTITY& flat) {
  const BRep_Builder builder;
  // Edges that meet must share one TopoDS_Vertex, so each corner is made once and looked up by its
  // source vertex.
  std::map<ObxVERTEX, TopoDS_Vertex> corners;
  for (const ObxVERTEX& vertex : get_all_vertices(flat))
    builder.MakeVertex(corners[vertex], roll.PointAt(roll.Wrap(get_position(vertex))), kTolerance);

  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (const ObxCOEDGE& coedge : get_all_coedges(flat)) {
    const ObxEDGE source = get_edge(coedge);
    const Handle(Geom2d_BoundedCurve) curve = WrappedCurve(roll, source);
    // The curve follows the source edge, not the coedge, so the vertices are the edge's own start
    // and end. The coedge's direction is applied only when the edge is added to the wire.
    const TopoDS_Edge edge = BRepBuilderAPI_MakeEdge(
        curve, roll.Surface(), corners[get_start_vertex(source)], corners[get_end_vertex(source)],
        curve->FirstParameter(), curve->LastParameter());
    // An edge made from a curve on a surface has no curve in space until this call builds one.
    Require(BRepLib::BuildCurve3d(edge, kTolerance), kCannotWrap);
    change.Continue(source, edge);
    builder.Add(wire, edge.Oriented(is_coedge_reversed(coedge) ? TopAbs_REVERSED : TopAbs_FORWARD));
  }
  wire.Closed(true);
  return wire;
}

// The face has the normal of the surface.
TopoDS_Shape CoverOnRoll(Change& change, const Roll& roll, const ObxENTITY& flat) {
  // MakeFace is told not to correct the wire's direction. A loop that runs clockwise in the
  // parameters would bound everything outside it, so it is reversed first.
  const bool is_outer_loop = RunsCounterClockwise(roll, flat);
  TopoDS_Wire wire = WrapWire(change, roll, flat);
  if (!is_outer_loop) wire.Reverse();
  const TopoDS_Face face = BRepBuilderAPI_MakeFace(roll.Surface(), wire, /*Inside=*/false);
  BRepLib::UpdateTolerances(face);
  return face;
}

// On a plane the map is a rigid move, which keeps each kind of curve.
TopoDS_Shape CoverOnPlane(Change& change, const ObxFlatMap& map, const ZuGeMatrix3d& to_sketch,
                          const ObxWIRE& flat) {
  // WrapAndCover has already turned away wires without a plane. A closed wire runs
  // counter-clockwise about this normal and a rigid move keeps that, so no test of direction is
  // needed as it is in CoverOnRoll.
  const ZuGePlane own = wire_plane_pr(flat).value();
  const auto laid = [&](const ZuGeVector2d& offset) {
    const ZuGePoint3d point = to_sketch * own.evalPoint(ZuGePoint2d() + offset);
    return map.Surface().Eval(map.ToFace({point.x, point.y}));
  };
  // Mapping the origin and the tips of both axes is enough to fix where the whole plane goes.
  const ZuGePlane target(laid({}), laid(ZuGeVector2d::kXAxis), laid(ZuGeVector2d::kYAxis));
  const auto axes = [](const ZuGePlane& plane) {
    return gp_Ax3(PointOf(plane.pointOnPlane()), DirectionOf(plane.normal()),
                  DirectionOf(plane.xAxis()));
  };
  gp_Trsf move;
  move.SetDisplacement(axes(own), axes(target));
  BRepBuilderAPI_Transform moved(ShapeOf(flat), move, /*Copy=*/true);
  change.Follow(moved);
  const TopoDS_Shape face =
      BRepBuilderAPI_MakeFace(gp_Pln(axes(target)), TopoDS::Wire(moved.Shape()), /*Inside=*/false)
          .Face();
  // Cover expects a face with the surface's own normal, but `target` takes its normal from the
  // wire's direction, which may be the opposite one.
  return target.normal().dotProduct(map.Surface().Plane().normal()) > 0 ? face : face.Reversed();
}

// Covers the wire where it lies, and divides that along generators into strips of half a turn or
// less.
WyxResult CutIntoStrips(const ObxFlatMap& map, const ZuGeMatrix3d& to_sketch, const BBox& extent,
                        const ObxBODY& profile) {
  return Commit([&](Change& change) -> WyxResult {
    change.Use(profile);
    // A span of 5 pi gives 5 strips. Taking off the tolerance keeps a span of 4 pi at 4 when
    // rounding puts it a hair above.
    const double span = extent.Diagonal().y,
                 strips = std::ceil(span / (2 * pi) * ObxWireWrapper::kStripsInATurn - kTolerance);
    Require(strips <= kMostStrips, kCannotWrap);
    const ZuGeMatrix3d to_model = to_sketch.inverse();
    const auto flat = [&](double along, double angle) {
      const ZuGePoint2d point = map.ToSketch({along, angle});
      return PointOf(to_model * ZuGePoint3d(point.x, point.y, 0));
    };
    TopTools_ListOfShape cover, cuts;
    cover.Append(
        BRepBuilderAPI_MakeFace(TopoDS::Wire(ShapeOf(get_wire(profile))), /*OnlyPlane=*/true)
            .Face());
    // n strips need n - 1 cuts. Each reaches one unit past the sampled extent, so that it passes
    // right through the profile even where the samples missed its outermost point.
    for (int i = 1; i < strips; ++i) {
      const double angle = extent.min.y + span * i / strips;
      cuts.Append(
          BRepBuilderAPI_MakeEdge(flat(extent.min.x - 1, angle), flat(extent.max.x + 1, angle))
              .Edge());
    }
    BRepAlgoAPI_Splitter splitter;
    splitter.SetArguments(cover);
    splitter.SetTools(cuts);
    splitter.SetNonDestructive(true);
    splitter.Build();
    Require(splitter.IsDone(), kCannotWrap);
    change.Follow(splitter);
    change.Replace(profile, splitter.Shape());
    return {};
  });
}

// Replaces the body by the faces that `cover` makes of it.
WyxResult Cover(const ObxFlatMap& map, const ObxBODY& body,
                const std::function<std::vector<TopoDS_Shape>(Change&)>& cover) {
  // `cover` runs inside the commit and returns faces with the surface's normal. They are turned
  // here, in one place, when the map's face is reversed.
  return Commit([&](Change& change) -> WyxResult {
    change.Use(body);
    std::vector<TopoDS_Shape> faces = cover(change);
    for (TopoDS_Shape& face : faces) {
      Require(BRepAlgoAPI_Check(face).IsValid(), kCannotCoverWrapped);
      if (map.Surface().IsFaceReversed()) face.Reverse();
    }
    change.Replace(body, CompoundOf(faces));
    return {};
  });
}

WyxResult WrapInStrips(const ObxFlatMap& map, const ZuGeMatrix3d& to_sketch, const BBox& extent,
                       const ObxBODY& profile) {
  // Two commits follow, so the recorder has to exist before the first. If covering fails after the
  // cut has succeeded, the rollback keeps the profile from being left as flat strips.
  ObxBodyRecorder recorder;
  WyxResult result = CutIntoStrips(map, to_sketch, extent, profile);
  if (!result.Succeeded()) return result;
  result = Cover(map, profile, [&](Change& change) {
    std::vector<TopoDS_Shape> faces;
    for (const ObxFACE& strip : get_all_faces(profile)) {
      // Each strip gets a Roll of its own, centred on its own middle angle. Reaching about a
      // quarter turn to either side, it stays well away from the seam.
      const Roll roll(map, to_sketch, ExtentOf(OutlineOf(map, to_sketch, strip)).Center().y);
      faces.push_back(CoverOnRoll(change, roll, strip));
    }
    return faces;
  });
  if (!result.Succeeded()) recorder.Rollback();
  return result;
}

}  // namespace

WyxResult ObxWireWrapper::WrapAndCover(const ObxBODY& profile) const {
  if (!is_closed_wire(profile) || !wire_plane_pr(profile))
    return WyxResult(kCannotWrap, kKernelSource);
  const ObxWIRE wire = get_wire(profile);
  if (map_.Surface().IsPlane())
    return Cover(map_, profile, [&](Change& change) {
      return std::vector{CoverOnPlane(change, map_, to_sketch_, wire)};
    });

  const std::vector<ZuGePoint2d> outline = OutlineOf(map_, to_sketch_, wire);
  // This must come before the extent is used, because a jump in angle would make the span
  // meaningless.
  if (CrossesGap(*map_.Surface().Cone(), outline)) return WyxResult(kCannotWrap, kKernelSource);
  const BBox extent = ExtentOf(outline);
  // An outline that spans 1.5 pi becomes one face, while one that spans 4 pi is cut into four
  // strips.
  if (extent.Diagonal().y > kWidestFace) return WrapInStrips(map_, to_sketch_, extent, profile);
  const Roll roll(map_, to_sketch_, map_.Placement().face_point.y);
  return Cover(map_, profile,
               [&](Change& change) { return std::vector{CoverOnRoll(change, roll, wire)}; });
}
