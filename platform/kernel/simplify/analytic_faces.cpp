#include "platform/kernel/simplify/analytic_faces.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_Copy.hxx>
#include <BRepCheck_Analyzer.hxx>
#include <BRepGProp.hxx>
#include <BRepTools.hxx>
#include <BRepTools_History.hxx>
#include <BRepTools_ReShape.hxx>
#include <BRepTopAdaptor_FClass2d.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GProp_GProps.hxx>
#include <Geom2d_Curve.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <GeomLProp_SLProps.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_ElementarySurface.hxx>
#include <Geom_Plane.hxx>
#include <Geom_SphericalSurface.hxx>
#include <Geom_ToroidalSurface.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Wire.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS.hxx>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/base/message.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/simplify/analytic_edges.h"
#include "platform/kernel/simplify/analytic_surfaces.h"
#include "platform/kernel/simplify/in_parallel.h"
#include "platform/kernel/tolerances.h"

namespace obx {
namespace internal {
namespace {

// Points over the face from which the surface is guessed, and at which it is checked, per side of
// the face's parameter box; and along each edge.
constexpr int kGuessesPerSide = 7;
constexpr int kChecksPerSide = 25;
constexpr int kChecksPerEdge = 16;
// A curvature this small against the size of the face is none.
constexpr double kFlat = 1e-7;
// Two curvatures this close, relative to their size, are one.
constexpr double kSameCurvature = 1e-5;
// In radians: straight lines of a surface this close in direction are parallel.
constexpr double kParallel = 1e-6;
// The area of the rebuilt face against the original's; the kernel's quick rule on a spline face is
// not exact.
constexpr double kSameArea = 1e-2;

struct Sample {
  gp_Pnt point;
  gp_Dir normal;  // of the surface, whatever the face's orientation
  double curvature[2] = {0, 0};
  gp_Dir direction[2];
};

// Samples on a grid of `per_side` squared over the face's parameter box, those inside it.
std::vector<Sample> SamplesOf(const TopoDS_Face& face, int per_side, bool with_curvature) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  BRepTopAdaptor_FClass2d inside(face, Precision::PConfusion());
  GeomLProp_SLProps props(surface, with_curvature ? 2 : 1, Precision::Confusion());
  std::vector<Sample> samples;
  for (int i = 0; i < per_side; ++i)
    for (int j = 0; j < per_side; ++j) {
      const double u = u0 + (u1 - u0) * (i + 0.5) / per_side,
                   v = v0 + (v1 - v0) * (j + 0.5) / per_side;
      if (inside.Perform(gp_Pnt2d(u, v)) != TopAbs_IN) continue;
      props.SetParameters(u, v);
      if (!props.IsNormalDefined()) continue;
      Sample sample{props.Value(), props.Normal()};
      if (with_curvature) {
        if (!props.IsCurvatureDefined()) continue;
        sample.curvature[0] = props.MaxCurvature();
        sample.curvature[1] = props.MinCurvature();
        if (!props.IsUmbilic()) props.CurvatureDirections(sample.direction[0], sample.direction[1]);
      }
      samples.push_back(sample);
    }
  return samples;
}

// The two points of `points` furthest apart, and their distance.
std::pair<gp_Pnt, gp_Pnt> Extremes(const std::vector<gp_Pnt>& points) {
  const auto farthest = [&](const gp_Pnt& from) {
    return *std::ranges::max_element(
        points, {}, [&](const gp_Pnt& point) { return point.SquareDistance(from); });
  };
  const gp_Pnt a = farthest(points.front());
  return {a, farthest(a)};
}

gp_Pnt Mean(const std::vector<gp_Pnt>& points) {
  gp_XYZ sum;
  for (const gp_Pnt& point : points) sum += point.XYZ();
  return gp_Pnt(sum / static_cast<double>(points.size()));
}

// The centre of the normal section of curvature `k`.
gp_Pnt Focus(const Sample& sample, double k) {
  return sample.point.Translated(gp_Vec(sample.normal) / k);
}

// The x direction of the surface's frame, so that a closed face has its seam where the original
// had it, and an open one starts at it, as the kernel makes its own faces.
gp_Dir SeamDirection(const TopoDS_Face& face, const gp_Ax1& axis, const gp_Pnt& middle) {
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    if (!BRep_Tool::IsClosed(edge, face) || BRep_Tool::Degenerated(edge)) continue;
    BRepAdaptor_Curve curve(edge);
    const gp_Vec radial = gp_Vec(axis.Location(), curve.Value(curve.FirstParameter()));
    const gp_Vec across = radial - gp_Vec(axis.Direction()) * radial.Dot(axis.Direction());
    if (across.Magnitude() > Precision::Confusion()) return across;
  }
  const gp_Vec radial = gp_Vec(axis.Location(), middle);
  const gp_Vec across = radial - gp_Vec(axis.Direction()) * radial.Dot(axis.Direction());
  if (across.Magnitude() <= Precision::Confusion())
    return gp_Ax3(axis.Location(), axis.Direction()).XDirection();
  // Measured from opposite the middle, the face's angles about the axis lie between 0 and a turn.
  const gp_Dir away(-across);
  const gp_Dir side = axis.Direction().Crossed(away);
  double start = 2 * M_PI;
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
    if (BRep_Tool::Degenerated(TopoDS::Edge(edges.Current()))) continue;
    const BRepAdaptor_Curve curve(TopoDS::Edge(edges.Current()));
    for (int i = 0; i <= kChecksPerEdge; ++i) {
      const gp_Vec to(
          axis.Location(),
          curve.Value(curve.FirstParameter() +
                      (curve.LastParameter() - curve.FirstParameter()) * i / kChecksPerEdge));
      const double angle = std::atan2(to.Dot(side), to.Dot(away));
      start = std::min(start, angle < 0 ? angle + 2 * M_PI : angle);
    }
  }
  return away.Rotated(axis, start);
}

gp_Ax3 Frame(const TopoDS_Face& face, const gp_Ax1& axis, const gp_Pnt& middle) {
  return gp_Ax3(axis.Location(), axis.Direction(), SeamDirection(face, axis, middle));
}

// The axis through points that lie on it; `fallback` gives its direction when they are all one.
std::optional<gp_Ax1> AxisThrough(const std::vector<gp_Pnt>& points, const gp_Dir* fallback,
                                  double size) {
  if (points.empty()) return {};
  const auto [a, b] = Extremes(points);
  if (a.Distance(b) > kFlat * size * 1e3) return gp_Ax1(a, gp_Dir(gp_Vec(a, b)));
  if (fallback) return gp_Ax1(Mean(points), *fallback);
  return {};
}

Handle(Geom_ElementarySurface) Plane(const std::vector<Sample>& samples) {
  std::vector<gp_Pnt> points;
  for (const Sample& sample : samples) points.push_back(sample.point);
  return new Geom_Plane(Mean(points), samples[samples.size() / 2].normal);
}

Handle(Geom_ElementarySurface) Sphere(const std::vector<Sample>& samples, const TopoDS_Face& face) {
  std::vector<gp_Pnt> centres;
  for (const Sample& sample : samples) centres.push_back(Focus(sample, sample.curvature[0]));
  const gp_Pnt centre = Mean(centres);
  double radius = 0;
  for (const Sample& sample : samples) radius += sample.point.Distance(centre);
  radius /= static_cast<double>(samples.size());
  const gp_Ax1 axis(centre, gp::DZ());
  return new Geom_SphericalSurface(Frame(face, axis, samples[samples.size() / 2].point), radius);
}

// The radial distance and height of `point` about `axis`.
std::pair<double, double> InSection(const gp_Ax1& axis, const gp_Pnt& point) {
  const gp_Vec offset(axis.Location(), point);
  const double height = offset.Dot(axis.Direction());
  return {(offset - gp_Vec(axis.Direction()) * height).Magnitude(), height};
}

// A cylinder or cone: one curvature is nil everywhere, the other's centres lie on the axis. The
// straight lines of a cylinder run along its axis, which its centres, close together on a short
// face, give less well.
Handle(Geom_ElementarySurface)
    Ruled(const std::vector<Sample>& samples, const TopoDS_Face& face, double size) {
  std::vector<gp_Pnt> centres;
  const Sample& middle = samples[samples.size() / 2];
  const gp_Dir along =
      middle.direction[std::abs(middle.curvature[0]) > std::abs(middle.curvature[1])];
  bool is_cylinder = true;
  for (const Sample& sample : samples) {
    const int turning = std::abs(sample.curvature[0]) > std::abs(sample.curvature[1]) ? 0 : 1;
    if (std::abs(sample.curvature[1 - turning]) * size > kFlat) return {};
    centres.push_back(Focus(sample, sample.curvature[turning]));
    if (!sample.direction[1 - turning].IsParallel(along, kParallel)) is_cylinder = false;
  }
  if (is_cylinder) {
    const gp_Ax1 axis(Mean(centres), along);
    double radius = 0;
    for (const Sample& sample : samples) radius += InSection(axis, sample.point).first;
    radius /= static_cast<double>(samples.size());
    return new Geom_CylindricalSurface(Frame(face, axis, middle.point), radius);
  }
  const std::optional<gp_Ax1> axis = AxisThrough(centres, nullptr, size);
  if (!axis) return {};
  // The radius against the height, fitted as a straight line.
  double n = 0, sh = 0, sr = 0, shh = 0, shr = 0;
  for (const Sample& sample : samples) {
    const auto [radius, height] = InSection(*axis, sample.point);
    n += 1, sh += height, sr += radius, shh += height * height, shr += height * radius;
  }
  const double spread = n * shh - sh * sh;
  if (spread <= Precision::Confusion()) return {};
  const double slope = (n * shr - sh * sr) / spread;
  const double mean_height = sh / n, mean_radius = sr / n;
  const gp_Ax1 placed(axis->Location().Translated(gp_Vec(axis->Direction()) * mean_height),
                      axis->Direction());
  if (std::abs(std::atan(slope)) > M_PI / 2 - kParallel || std::abs(slope) < kParallel) return {};
  return new Geom_ConicalSurface(Frame(face, placed, middle.point), std::atan(slope), mean_radius);
}

// A torus: the curvature of its meridians is one everywhere, their centres lie on a circle about
// the axis, and the centres of the other curvature on the axis.
Handle(Geom_ElementarySurface)
    Torus(const std::vector<Sample>& samples, const TopoDS_Face& face, double size) {
  const Sample& middle = samples[samples.size() / 2];
  for (const double meridian : middle.curvature) {
    std::vector<gp_Pnt> rims, centres;
    for (const Sample& sample : samples) {
      const auto same = [&](double k) {
        return std::abs(k - meridian) <= kSameCurvature * std::abs(meridian);
      };
      const int m = same(sample.curvature[0]) ? 0 : same(sample.curvature[1]) ? 1 : -1;
      if (m < 0) break;
      rims.push_back(Focus(sample, sample.curvature[m]));
      if (std::abs(sample.curvature[1 - m]) * size > kFlat)
        centres.push_back(Focus(sample, sample.curvature[1 - m]));
    }
    if (rims.size() != samples.size() || centres.empty()) continue;
    // The rims span the plane of the major circle.
    const auto [a, b] = Extremes(rims);
    const gp_Pnt c = *std::ranges::max_element(rims, {}, [&](const gp_Pnt& point) {
      return gp_Vec(a, b).Crossed(gp_Vec(a, point)).SquareMagnitude();
    });
    const gp_Vec normal = gp_Vec(a, b).Crossed(gp_Vec(a, c));
    if (normal.Magnitude() < kFlat * size * size) continue;
    const gp_Ax1 line(Mean(centres), gp_Dir(normal));
    double height = 0, major = 0;
    for (const gp_Pnt& rim : rims) height += InSection(line, rim).second;
    height /= static_cast<double>(rims.size());
    const gp_Ax1 axis(line.Location().Translated(gp_Vec(line.Direction()) * height),
                      line.Direction());
    for (const gp_Pnt& rim : rims) major += InSection(axis, rim).first;
    major /= static_cast<double>(rims.size());
    const double minor = 1 / std::abs(meridian);
    if (major < Precision::Confusion()) continue;
    return new Geom_ToroidalSurface(Frame(face, axis, middle.point), major, minor);
  }
  return {};
}

Handle(Geom_ElementarySurface)
    Guess(const std::vector<Sample>& samples, const TopoDS_Face& face, double size) {
  const auto is_flat = [&](double k) { return std::abs(k) * size <= kFlat; };
  if (std::ranges::all_of(samples, [&](const Sample& sample) {
        return is_flat(sample.curvature[0]) && is_flat(sample.curvature[1]);
      }))
    return Plane(samples);
  if (std::ranges::all_of(samples, [&](const Sample& sample) {
        return !is_flat(sample.curvature[0]) &&
               std::abs(sample.curvature[0] - sample.curvature[1]) <=
                   kSameCurvature * std::abs(sample.curvature[0]);
      }))
    return Sphere(samples, face);
  if (Handle(Geom_ElementarySurface) ruled = Ruled(samples, face, size)) return ruled;
  return Torus(samples, face, size);
}

// The nearest point of `surface` to `point`, for points near it, and the surface's normal there.
std::pair<gp_Pnt, gp_Dir> NearestOn(const Handle(Geom_ElementarySurface) & surface,
                                    const gp_Pnt& point) {
  const gp_Pnt2d at = ParametersOn(GeomAdaptor_Surface(surface), point);
  GeomLProp_SLProps props(surface, at.X(), at.Y(), 1, Precision::Confusion());
  return {props.Value(), props.IsNormalDefined() ? props.Normal() : gp::DZ()};
}

enum class Fit { kNone, kSameWay, kOppositeWay };

// Every point of the face and its edges on `surface`, with the normals of both turned one way.
Fit Fits(const Handle(Geom_ElementarySurface) & surface, const TopoDS_Face& face,
         const std::vector<Sample>& checks, double tolerance) {
  std::optional<bool> is_same_way;
  for (const Sample& sample : checks) {
    const auto [nearest, normal] = NearestOn(surface, sample.point);
    if (nearest.Distance(sample.point) > tolerance) return Fit::kNone;
    const double agreement = normal.Dot(sample.normal);
    if ((gp_Vec(normal) * (agreement > 0 ? 1 : -1) - gp_Vec(sample.normal)).Magnitude() >
        ZuGeTolerance::kTangent)
      return Fit::kNone;
    if (is_same_way.value_or(agreement > 0) != (agreement > 0)) return Fit::kNone;
    is_same_way = agreement > 0;
  }
  if (!is_same_way) return Fit::kNone;
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    if (BRep_Tool::Degenerated(edge)) continue;
    const BRepAdaptor_Curve curve(edge);
    const double edge_tolerance = std::max(tolerance, BRep_Tool::Tolerance(edge));
    for (int i = 0; i <= kChecksPerEdge; ++i) {
      const gp_Pnt point =
          curve.Value(curve.FirstParameter() +
                      (curve.LastParameter() - curve.FirstParameter()) * i / kChecksPerEdge);
      if (NearestOn(surface, point).first.Distance(point) > edge_tolerance) return Fit::kNone;
    }
  }
  return *is_same_way ? Fit::kSameWay : Fit::kOppositeWay;
}

double Area(const TopoDS_Face& face) {
  GProp_GProps props;
  BRepGProp::SurfaceProperties(face, props);
  return props.Mass();
}

// Gives a seam its second curve, one period along from the first. A face lies to the left of its
// edges in the surface's parameters: the edge at the start of the period runs down it, and the one
// at the end up it.
bool AddSeam(const TopoDS_Edge& edge, const TopoDS_Face& face, double tolerance) {
  double first = 0, last = 0;
  const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  if (curve.IsNull()) return false;
  const gp_Vec2d along(curve->Value(first), curve->Value(last));
  const gp_Pnt2d middle = curve->Value((first + last) / 2);
  const bool across_u = std::abs(along.Y()) > std::abs(along.X());
  if (across_u ? !surface->IsUPeriodic() : !surface->IsVPeriodic()) return false;
  const double period = across_u ? surface->UPeriod() : surface->VPeriod();
  const double at = across_u ? middle.X() : middle.Y();
  const gp_Vec2d step = across_u ? gp_Vec2d(period, 0) : gp_Vec2d(0, period);
  const Handle(Geom2d_Curve) low =
      Handle(Geom2d_Curve)::DownCast(curve->Translated(-step * std::round(at / period)));
  const Handle(Geom2d_Curve) high = Handle(Geom2d_Curve)::DownCast(low->Translated(step));
  const bool forward_is_low = across_u ? along.Y() < 0 : along.X() > 0;
  BRep_Builder().UpdateEdge(edge, forward_is_low ? low : high, forward_is_low ? high : low, face,
                            tolerance);
  return true;
}

// Moves each curve of an open face on a periodic surface by whole periods to within half a period
// of the middle of the face: an edge along the seam may have been put a period away.
void WithinHalfAPeriod(const TopoDS_Face& face) {
  TopLoc_Location location;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face, location);
  if (!surface->IsUPeriodic() && !surface->IsVPeriodic()) return;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  std::vector<gp_Pnt> middles;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const BRepAdaptor_Curve curve(TopoDS::Edge(edges(i)));
    middles.push_back(curve.Value((curve.FirstParameter() + curve.LastParameter()) / 2));
  }
  const gp_Pnt2d middle =
      ParametersOn(GeomAdaptor_Surface(surface),
                   Mean(middles).Transformed(location.Transformation().Inverted()));
  const auto periods_off = [](double from, double to, double period) {
    return std::round((to - from) / period) * period;
  };
  BRep_Builder builder;
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge edge = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    if (curve.IsNull()) continue;
    const gp_Pnt2d at = curve->Value((first + last) / 2);
    const gp_Vec2d shift(
        surface->IsUPeriodic() ? periods_off(at.X(), middle.X(), surface->UPeriod()) : 0,
        surface->IsVPeriodic() ? periods_off(at.Y(), middle.Y(), surface->VPeriod()) : 0);
    if (shift.SquareMagnitude() > 0)
      builder.UpdateEdge(edge, Handle(Geom2d_Curve)::DownCast(curve->Translated(shift)), face,
                         BRep_Tool::Tolerance(edge));
  }
}

// Moves the face's curves by whole periods of its surface into the first, where the kernel's own
// faces lie and where its algorithms look for them.
void IntoFirstPeriod(const TopoDS_Face& face) {
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRepTools::UVBounds(face, u0, u1, v0, v1);
  const auto periods_off = [](double low, double period) {
    return -std::floor((low + Precision::PConfusion()) / period) * period;
  };
  const gp_Vec2d shift(surface->IsUPeriodic() ? periods_off(u0, surface->UPeriod()) : 0,
                       surface->IsVPeriodic() ? periods_off(v0, surface->VPeriod()) : 0);
  if (shift.SquareMagnitude() == 0) return;
  const auto moved = [&](const TopoDS_Edge& edge) {
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) curve = BRep_Tool::CurveOnSurface(edge, face, first, last);
    return Handle(Geom2d_Curve)::DownCast(curve->Translated(shift));
  };
  BRep_Builder builder;
  TopTools_IndexedMapOfShape edges;
  TopExp::MapShapes(face, TopAbs_EDGE, edges);
  for (int i = 1; i <= edges.Extent(); ++i) {
    const TopoDS_Edge edge = TopoDS::Edge(edges(i).Oriented(TopAbs_FORWARD));
    const double tolerance = BRep_Tool::Tolerance(edge);
    if (BRep_Tool::IsClosed(edge, face))
      builder.UpdateEdge(edge, moved(edge), moved(TopoDS::Edge(edge.Reversed())), face, tolerance);
    else
      builder.UpdateEdge(edge, moved(edge), face, tolerance);
  }
}

// An analytic surface that a face lies on, and whether its normal runs against the face's own
// surface's.
struct Fitted {
  Handle(Geom_ElementarySurface) surface;
  bool is_turned = false;
};

// The face on the fitted surface bounded by the same edges, or null when the kernel cannot make it.
// On a surface turned against the face's own the face runs round its loops the other way, and
// takes the opposite place in its shell.
TopoDS_Face Rebuilt(const TopoDS_Face& original, const Fitted& fitted) {
  const Handle(Geom_ElementarySurface)& surface = fitted.surface;
  const TopoDS_Face forward = TopoDS::Face(original.Oriented(TopAbs_FORWARD));
  const double tolerance = BRep_Tool::Tolerance(forward);
  BRep_Builder builder;
  TopoDS_Face face;
  TopLoc_Location location;
  BRep_Tool::Surface(forward, location);
  builder.MakeFace(
      face,
      Handle(Geom_Surface)::DownCast(surface->Transformed(location.Transformation().Inverted())),
      location, tolerance);
  for (TopExp_Explorer wires(forward, TopAbs_WIRE); wires.More(); wires.Next())
    builder.Add(face, fitted.is_turned ? wires.Current().Reversed() : wires.Current());
  ShapeFix_Edge fix;
  TopTools_MapOfShape done;
  bool has_seam = false;
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(edges.Current());
    if (BRep_Tool::Degenerated(edge)) return {};
    if (!done.Add(edge.Oriented(TopAbs_FORWARD))) continue;
    fix.FixAddPCurve(edge, face, false, tolerance);
    if (BRep_Tool::IsClosed(edge, forward)) {
      if (!AddSeam(edge, face, tolerance)) return {};
      has_seam = true;
    }
  }
  if (!has_seam) {
    for (TopExp_Explorer wires(face, TopAbs_WIRE); wires.More(); wires.Next()) {
      ShapeFix_Wire wire(TopoDS::Wire(wires.Current()), face, tolerance);
      wire.FixShifted();
    }
    WithinHalfAPeriod(face);
  }
  for (TopExp_Explorer edges(face, TopAbs_EDGE); edges.More(); edges.Next())
    fix.FixSameParameter(TopoDS::Edge(edges.Current()));
  IntoFirstPeriod(face);
  return face;
}

// The analytic surface on which `face` lies: its points, at a dense sampling inside the face and
// along its edges, lie on it to within the face's tolerance, and its normals agree. Null when the
// face is analytic already, or when no such surface fits. The surface's frame is right-handed, as
// the kernel's own algorithms best handle it. It only reads the face, so that faces can be searched
// at the same time.
Fitted AnalyticSurfaceOf(const TopoDS_Face& face) {
  if (IsAnalytic(GeomAdaptor_Surface(BRep_Tool::Surface(face)).GetType())) return {};
  const std::vector<Sample> guesses = SamplesOf(face, kGuessesPerSide, true);
  if (guesses.size() < 3) return {};
  Bnd_Box box;
  BRepBndLib::Add(face, box);
  const double size = std::sqrt(box.SquareExtent());
  const Handle(Geom_ElementarySurface) guess = Guess(guesses, face, size);
  const double tolerance = std::max(BRep_Tool::Tolerance(face), get_distance_tolerance());
  if (!guess) return {};
  const std::vector<Sample> checks = SamplesOf(face, kChecksPerSide, false);
  switch (Fits(guess, face, checks, tolerance)) {
    case Fit::kNone:
      return {};
    case Fit::kSameWay:
      return {guess, false};
    case Fit::kOppositeWay:
      return {guess, true};
  }
  return {};
}

// A face found to lie on an analytic surface, and the face rebuilt on it.
struct Candidate {
  Fitted fitted;
  double area = 0;  // of the face as it was
  TopoDS_Face rebuilt;
  bool is_sound = false;
};

// Whether the rebuilt face is valid, and bounds what the face bounded: a face that took the wrong
// side of its loops, or went round twice, is far off.
bool IsSound(const Candidate& candidate) {
  if (!BRepCheck_Analyzer(candidate.rebuilt).IsValid()) return false;
  const double tolerance = BRep_Tool::Tolerance(candidate.rebuilt);
  return std::abs(Area(candidate.rebuilt) - candidate.area) <=
         kSameArea * candidate.area + tolerance * tolerance;
}

// Searching and checking only read the faces, and are most of the work: the faces are shared out
// among threads for them. Rebuilding gives the shared edges new curves, one face at a time.
std::vector<Candidate> CandidatesOf(const TopTools_IndexedMapOfShape& faces) {
  const auto face = [&](size_t i) { return TopoDS::Face(faces(static_cast<int>(i) + 1)); };
  std::vector<Candidate> candidates(faces.Extent());
  InParallel(
      candidates.size(), kFewestFacesPerThread,
      [&](size_t i) {
        candidates[i].fitted = AnalyticSurfaceOf(face(i));
        if (!candidates[i].fitted.surface.IsNull()) candidates[i].area = Area(face(i));
      },
      [&](size_t i) { candidates[i].fitted = {}; });
  for (size_t i = 0; i < candidates.size(); ++i)
    if (!candidates[i].fitted.surface.IsNull())
      Survives([&] { candidates[i].rebuilt = Rebuilt(face(i), candidates[i].fitted); });
  InParallel(
      candidates.size(), kFewestFacesPerThread,
      [&](size_t i) {
        candidates[i].is_sound = !candidates[i].rebuilt.IsNull() && IsSound(candidates[i]);
      },
      [&](size_t i) { candidates[i].is_sound = false; });
  return candidates;
}

}  // namespace
}  // namespace internal

bool has_free_form_faces(const ObxBODY& body) {
  for (TopExp_Explorer faces(internal::ShapeOf(body), TopAbs_FACE); faces.More(); faces.Next())
    if (!internal::IsAnalytic(
            GeomAdaptor_Surface(BRep_Tool::Surface(TopoDS::Face(faces.Current()))).GetType()))
      return true;
  return false;
}

WyxResult make_faces_analytic(const ObxBODY& body) {
  using namespace internal;
  if (!has_free_form_faces(body)) return {};
  return Commit([&](Change& change) {
    // The edges gain curves on the new surfaces: they must be the operation's own.
    BRepBuilderAPI_Copy copy(change.Use(body));
    change.Follow(copy);
    Handle(BRepTools_ReShape) reshape = new BRepTools_ReShape();
    TopTools_IndexedMapOfShape faces;
    TopExp::MapShapes(copy.Shape(), TopAbs_FACE, faces);
    const std::vector<Candidate> candidates = CandidatesOf(faces);
    for (int i = 1; i <= faces.Extent(); ++i)
      if (const Candidate& candidate = candidates[i - 1]; candidate.is_sound)
        reshape->Replace(faces(i).Oriented(TopAbs_FORWARD),
                         candidate.rebuilt.Oriented(candidate.fitted.is_turned ? TopAbs_REVERSED
                                                                               : TopAbs_FORWARD));
    const TopoDS_Shape shape = reshape->Apply(copy.Shape());
    MakeEdgesAnalytic(shape);
    change.Follow(*reshape->History());
    change.Replace(body, shape);
    return WyxResult();
  });
}

WyxResult copy_with_analytic_faces(const ObxBODY& body, ScopedBody& copy) {
  copy = ScopedBody();
  if (const WyxResult copied = copy_body(body, *copy, {}); !copied.Succeeded()) return copied;
  WyxResultMessageParent messages;
  static_cast<void>(make_faces_analytic(*copy));
  messages.AbortMessages();
  return {};
}

}  // namespace obx
