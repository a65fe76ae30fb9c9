/*
 * Sweeps a wire along a helix, cone or flat spiral and sews the swept faces into a solid or a
 * sheet. The path is first cut into stretches of at most one turn, over which the advance is
 * quadratic in the angle. Motion turns an angle on a stretch into a position with its derivatives,
 * from which one spline surface is built for each profile edge and stretch. make_coil has to
 * validate the path first, as the later steps take the first and last stretch without asking
 * whether there is one. Solids are also tested for running into themselves before any face is
 * built.
 */
#include "platform/kernel/spring.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Solid.hxx>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kernel/errors.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/solid_maker.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kTurn = 2 * std::numbers::pi;
constexpr double kMostTurns = 10000;
// In radians: a section no longer than this is dropped, and angles are compared with this much
// slack.
constexpr double kNoAngle = 1e-9;
constexpr double kTolerance = get_distance_tolerance();
// Quintic spans of this angle follow a circle to within 1e-7 of its radius.
constexpr double kSpanAngle = kTurn / 16;
constexpr int kDegree = 5;
// A triple knot in degree 5 leaves the surface continuous up to the second derivative. Two spans
// have knots of multiplicity 6, 3 and 6, which makes 15 - 6 = 9 poles, three for each knot.
constexpr int kPolesPerKnot = 3;
constexpr int kSamplesPerEdge = 32;

// At most one turn of one section. The advance is measured along the axis, or outward for a spiral.
struct Stretch {
  double Slope(double at) const { return start_slope + bend * (at - start); }
  // The slope is linear, so its mean times the angle is exact. A start slope of 1 and a bend of
  // 0.5 over 2 radians end at slope 2 and advance by 1.5 * 2 = 3.
  double Advance(double at) const {
    return start_advance + (start_slope + Slope(at)) / 2 * (at - start);
  }

  double start, end;  // angles from the start of the path
  double start_advance;
  double start_slope;  // advance for each radian
  double bend;         // change of the slope for each radian
};

std::vector<Stretch> StretchesOf(const SpringPath& path) {
  std::vector<Stretch> stretches;
  double angle = 0, advance = 0;
  for (const SpringSection& section : path.sections) {
    if (section.angle <= kNoAngle) continue;
    // 2.5 turns become 3 stretches of 5/6 turn. The slack keeps a full turn with a rounding error
    // from becoming two.
    const int count = static_cast<int>(std::ceil((section.angle - kNoAngle) / kTurn));
    // Pitches are for each turn and slopes for each radian, hence the division by kTurn.
    const double bend = (section.end_pitch - section.start_pitch) / kTurn / section.angle;
    double slope = section.start_pitch / kTurn;
    for (int i = 0; i < count; ++i) {
      const Stretch& added =
          stretches.emplace_back(angle, angle + section.angle / count, advance, slope, bend);
      // The next stretch starts from the values at which this one ends. Angle and advance also run
      // on into the next section, while the slope starts afresh from that section's own pitch.
      angle = added.end;
      advance = added.Advance(angle);
      slope = added.Slope(angle);
    }
  }
  return stretches;
}

// How the profile moves: shifted by its advance, then turned about the axis.
class Motion {
 public:
  // A left-handed coil turns the other way but still climbs along path.direction. With a taper,
  // each unit of climb also moves the profile outward by the tangent of the taper.
  explicit Motion(const SpringPath& path)
      : root_(path.root),
        spin_(path.left_handed ? -path.direction : path.direction),
        outward_((path.start - path.root).orthoProject(path.direction).normal()),
        shift_(path.spiral ? outward_ : path.direction + outward_ * std::tan(path.taper)) {}

  struct Jet {
    ZuGePoint3d point;
    ZuGeVector3d first, second;  // derivatives by the angle
  };

  Jet At(const ZuGePoint3d& point, const Stretch& stretch, double angle) const {
    const auto turned = [&](ZuGeVector3d v) { return v.rotateBy(angle, spin_); };
    const ZuGeVector3d arm = turned(point - root_ + shift_ * stretch.Advance(angle));
    const ZuGeVector3d shift = turned(shift_);
    const ZuGeVector3d drift = shift * stretch.Slope(angle);
    const ZuGeVector3d swing = spin_.crossProduct(arm);
    // The drift counts twice in the second derivative: once from the arm it lengthens, and once
    // because it turns itself. Both derivatives are by the angle only while spin_ has unit length.
    return {root_ + arm, swing + drift,
            spin_.crossProduct(swing + drift * 2) + shift * stretch.bend};
  }

  // The same motion as At, for whole shapes. The shift is applied first, so that its outward part
  // turns with the profile.
  gp_Trsf Placement(const Stretch& stretch, double angle) const {
    gp_Trsf shift, turn;
    shift.SetTranslation(VectorOf(shift_ * stretch.Advance(angle)));
    turn.SetRotation(gp_Ax1(PointOf(root_), DirectionOf(spin_)), angle);
    return turn * shift;
  }

  // The point's distance from the axis and its height, carried back along the coil to the
  // half-plane in which the path starts.
  gp_XY Meridian(const ZuGePoint3d& point, double slope) const {
    const ZuGeVector3d arm = point - root_;
    const double angle =
        std::atan2(arm.dotProduct(spin_.crossProduct(outward_)), arm.dotProduct(outward_));
    // A point a quarter turn ahead on a coil of slope 2 is taken back by an advance of pi.
    return gp_XY(arm.orthoProject(spin_).length(), arm.dotProduct(spin_)) -
           MeridianShift() * (slope * angle);
  }
  // What one unit of advance does in the half-plane, as (outward, height along spin_). With a unit
  // axis and no taper it is (0, 1) for a right-handed coil and (0, -1) for a left-handed one; for
  // a spiral it is (1, 0).
  gp_XY MeridianShift() const { return {shift_.dotProduct(outward_), shift_.dotProduct(spin_)}; }

 private:
  ZuGePoint3d root_;
  ZuGeVector3d spin_, outward_, shift_;
};

// Counts the sides that a line from the point towards greater X crosses; an odd number means
// inside. The side from the last point to the first is included.
bool Encloses(const std::vector<gp_XY>& polygon, const gp_XY& point) {
  bool inside = false;
  for (size_t i = 0, previous = polygon.size() - 1; i < polygon.size(); previous = i++) {
    const gp_XY &a = polygon[previous], &b = polygon[i];
    // Comparing the two ends in this way counts a corner at the point's height once, and skips
    // level sides, for which the division would fail.
    if ((a.Y() > point.Y()) != (b.Y() > point.Y()) &&
        point.X() < a.X() + (b.X() - a.X()) * (point.Y() - a.Y()) / (b.Y() - a.Y()))
      inside = !inside;
  }
  return inside;
}

// Whether the polygon overlaps its shifted self, or shares a side with it.
bool MeetsShifted(const std::vector<gp_XY>& polygon, const gp_XY& shift) {
  // Each side of the shifted polygon is judged by two points, kTolerance to either side of its
  // middle. One of them inside the original is enough, which also catches a shared side. The
  // polygon must repeat its first point at the end, as no side is tested from the last point to
  // the first.
  for (size_t i = 1; i < polygon.size(); ++i) {
    const gp_XY side = polygon[i] - polygon[i - 1];
    // So short a side has no dependable direction to normalise.
    if (side.Modulus() < kTolerance) continue;
    const gp_XY aside = gp_XY(-side.Y(), side.X()).Normalized() * kTolerance;
    const gp_XY middle = polygon[i] - side / 2 + shift;
    if (Encloses(polygon, middle + aside) || Encloses(polygon, middle - aside)) return true;
  }
  return false;
}

double AdvanceAt(const std::vector<Stretch>& stretches, double angle) {
  // The stretches lie in order of their ends, so this finds the one that holds the angle. An angle
  // that rounding has pushed past the end is read from the last stretch.
  const auto stretch = std::ranges::lower_bound(stretches, angle, {}, &Stretch::end);
  return (stretch == stretches.end() ? stretches.back() : *stretch).Advance(angle);
}

bool TurnsMeet(const std::vector<ZuGePoint3d>& outline, const Motion& motion,
               const std::vector<Stretch>& stretches) {
  const double last = stretches.back().end;
  std::vector<gp_XY> section;
  // The mean slope of the whole path flattens the profile into the half-plane.
  for (const ZuGePoint3d& point : outline)
    section.push_back(motion.Meridian(point, stretches.back().Advance(last) / last));

  // With less than a turn there is no neighbour to meet.
  if (last < kTurn - kNoAngle) return false;
  // The pitch is least at the ends, so the first or the last turn lies closest to its neighbour.
  for (const double from : {0.0, last - kTurn}) {
    // The advance made in this one turn; for a constant pitch of 5 it is 5. On a path of 3 turns
    // the first and the third are looked at.
    const double gap = AdvanceAt(stretches, from + kTurn) - AdvanceAt(stretches, from);
    if (MeetsShifted(section, motion.MeridianShift() * gap)) return true;
  }
  return false;
}

// A solid needs all of its profile to move to one side of the profile's plane, all the way.
bool MovesToOneSide(const std::vector<ZuGePoint3d>& outline, const ZuGeVector3d& normal,
                    const Motion& motion, const std::vector<Stretch>& stretches) {
  bool forward = false, backward = false;
  for (const Stretch& stretch : stretches) {
    // Each stretch is judged at its middle, by the speed of the outline's points along the
    // profile's normal as it stands there.
    const double angle = (stretch.start + stretch.end) / 2;
    const gp_Vec facing = VectorOf(normal).Transformed(motion.Placement(stretch, angle));
    double fastest = 0;
    for (const ZuGePoint3d& point : outline) {
      const double speed = VectorOf(motion.At(point, stretch, angle).first).Dot(facing);
      forward |= speed > kTolerance;
      backward |= speed < -kTolerance;
      fastest = std::max(fastest, std::abs(speed));
    }
    // A stretch on which the profile slides within its own plane sweeps no volume.
    if (fastest <= kTolerance) return false;
  }
  // Points that stand still count for neither side, but one forward and one backward anywhere on
  // the path rule the solid out.
  return forward != backward;
}

bool RunsIntoItself(const CoilProfile& profile, const SpringPath& path, const Motion& motion,
                    const std::vector<Stretch>& stretches) {
  const std::vector<ZuGePoint3d> outline = sample_wire(profile.wire);
  if (!MovesToOneSide(outline, profile.normal, motion, stretches)) return true;
  // A profile square to the axis is at each height once.
  return !profile.normal.isParallelTo(path.direction) && TurnsMeet(outline, motion, stretches);
}

Handle(Geom_BSplineCurve) SplineOf(const ObxCOEDGE& coedge) {
  const TopoDS_Edge edge = ShapeOf(coedge);
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(edge, first, last);
  const Handle(Geom_BSplineCurve) spline = GeomConvert::CurveToBSplineCurve(
      new Geom_TrimmedCurve(curve, first, last), Convert_RationalC1);
  // SweptFace builds surfaces that are not periodic from these knots and poles.
  if (spline->IsPeriodic()) spline->SetNotPeriodic();
  if (edge.Orientation() == TopAbs_REVERSED) spline->Reverse();
  return spline;
}

// The motion is affine, so the track of each pole is a row of the surface. A track is the quintic
// that agrees with the true one up to the second derivative at every knot.
TopoDS_Face SweptFace(const Geom_BSplineCurve& curve, const Motion& motion,
                      const Stretch& stretch) {
  // 0.3 turns need 4.8 spans, so they get 5 of 0.06 turns each.
  const int spans = static_cast<int>(std::ceil((stretch.end - stretch.start) / kSpanAngle));
  const double span = (stretch.end - stretch.start) / spans;
  TColStd_Array1OfReal knots(1, spans + 1);
  TColStd_Array1OfInteger multiplicities(1, spans + 1);
  TColgp_Array2OfPnt poles(1, curve.NbPoles(), 1, kPolesPerKnot * (spans + 1));
  TColStd_Array2OfReal weights(1, curve.NbPoles(), 1, kPolesPerKnot * (spans + 1));

  for (int knot = 0; knot <= spans; ++knot) {
    // Knots are angles from the start of the whole path, not of the stretch.
    const double angle = knots(knot + 1) = stretch.start + knot * span;
    multiplicities(knot + 1) = knot == 0 || knot == spans ? kDegree + 1 : kPolesPerKnot;
    // There is no span before the first knot or after the last, and a step of 0 puts the pole on
    // the curve's end itself.
    const double back = knot == 0 ? 0 : -span, ahead = knot == spans ? 0 : span;
    for (int row = 1; row <= curve.NbPoles(); ++row) {
      const Motion::Jet jet = motion.At(PointFrom(curve.Pole(row)), stretch, angle);
      int column = kPolesPerKnot * knot;
      // Three poles carry the position and two derivatives of each knot. At the first knot they
      // are the point, the point + first * span / 5, and the point + first * 2 * span / 5 + second
      // * span^2 / 20.
      for (const auto& [a, b] : {std::pair{back, back}, {back, ahead}, {ahead, ahead}}) {
        poles(row, ++column) = PointOf(jet.point + jet.first * ((a + b) / kDegree) +
                                       jet.second * (a * b / (kDegree * (kDegree - 1))));
        // The motion leaves a pole's weight as it is, so it is the same along the whole row.
        weights(row, column) = curve.Weight(row);
      }
    }
  }
  return BRepBuilderAPI_MakeFace(
      new Geom_BSplineSurface(poles, weights, curve.Knots(), knots, curve.Multiplicities(),
                              multiplicities, curve.Degree(), kDegree),
      Precision::Confusion());
}

// The wire is copied even where the placement is the identity, so the cap shares nothing with the
// profile body. A wire that is not flat gives no face, and the conversion on return throws.
TopoDS_Face Cap(const ObxBODY& wire, const gp_Trsf& placement) {
  BRepBuilderAPI_Transform moved(ShapeOf(get_wire(wire)), placement, /*copy=*/true);
  return BRepBuilderAPI_MakeFace(TopoDS::Wire(moved.Shape()), /*only_plane=*/true);
}

// A face with what is needed to name it after sewing. Caps have no source, while a lateral face
// has its profile edge as source and its stretch as index.
struct MadeFace {
  TopoDS_Face face;
  ObxENTITY source;
  ObxRole role;
  uint32_t index = 0;
};

std::vector<MadeFace> FacesOf(const CoilProfile& profile, const Motion& motion,
                              const std::vector<Stretch>& stretches) {
  std::vector<MadeFace> faces;
  for (const ObxCOEDGE& coedge : get_all_coedges(profile.wire)) {
    const Handle(Geom_BSplineCurve) curve = SplineOf(coedge);
    // Counts from 0 again for each edge, so edge and index together tell the lateral faces apart.
    uint32_t index = 0;
    for (const Stretch& stretch : stretches)
      faces.push_back(
          {SweptFace(*curve, motion, stretch), get_edge(coedge), ObxRole::kLateral, index++});
  }
  if (profile.solid) {
    const Stretch& last = stretches.back();
    faces.push_back({Cap(profile.wire, gp_Trsf()), {}, ObxRole::kStart});
    faces.push_back({Cap(profile.wire, motion.Placement(last, last.end)), {}, ObxRole::kEnd});
  }
  return faces;
}

TopoDS_Shape SolidOf(const TopoDS_Shape& sewn) {
  // An open shell, or none at all, gives a null shape, which make_coil reports as kInvalidResult.
  const TopExp_Explorer shell(sewn, TopAbs_SHELL);
  if (!shell.More() || !BRep_Tool::IsClosed(shell.Current())) return {};
  return OutwardSolid(shell.Current());
}

// As made, a face looks along tangent x velocity, which agrees with normal x tangent only while the
// profile moves against its normal.
TopoDS_Shape SheetOf(const TopoDS_Shape& sewn, const CoilProfile& profile, const Motion& motion,
                     const Stretch& first) {
  // One point decides for the whole sheet: the middle of the first edge at the start of the path.
  const Handle(Geom_BSplineCurve) curve = SplineOf(get_all_coedges(profile.wire).front());
  const gp_Pnt middle = curve->Value((curve->FirstParameter() + curve->LastParameter()) / 2);
  const bool reverse = motion.At(PointFrom(middle), first, 0).first.dotProduct(profile.normal) > 0;
  return reverse ? sewn.Reversed() : sewn;
}

}  // namespace

std::optional<SpringSizes> get_spring_values(Spring_Type type, SpringSizes sizes,
                                             double start_transition, double end_transition) {
  if (type == Spring_Type::kSpiral) start_transition = end_transition = 0;
  if (start_transition < 0 || end_transition < 0) return std::nullopt;
  const double transitions = (start_transition + end_transition) / kTurn;
  // A transition rises half as much as the main section would over its angle.
  const double lost = transitions / 2;
  // Pitch 10, 5 revolutions and a full turn of transition at each end lose 1 revolution, so the
  // height is 10 * (5 - 1) = 40. The other two cases solve the same equation for pitch and for
  // revolutions.
  switch (type) {
    case Spring_Type::kPitchAndRevolutions:
      sizes.height = sizes.pitch * (sizes.revolutions - lost);
      break;
    case Spring_Type::kRevolutionsAndHeight:
      sizes.pitch = sizes.height / (sizes.revolutions - lost);
      break;
    case Spring_Type::kPitchAndHeight:
      sizes.revolutions = sizes.height / sizes.pitch + lost;
      break;
    case Spring_Type::kSpiral:
      sizes.height = 0;
      break;
    default:
      return std::nullopt;
  }
  // A division by zero above ends here, since infinity and NaN fail these comparisons. The
  // revolutions must also have room for both transitions.
  const bool sound = sizes.pitch > kTolerance && std::isfinite(sizes.pitch) &&
                     sizes.revolutions > kNoAngle && sizes.revolutions >= transitions &&
                     sizes.revolutions <= kMostTurns;
  return sound ? std::optional(sizes) : std::nullopt;
}

bool is_valid_spring(const SpringPath& path) {
  // Written as a negation so that NaN is refused too. It comes before StretchesOf, which converts
  // the number of turns to an int.
  for (const SpringSection& section : path.sections)
    if (!(section.angle >= 0 && section.angle <= kMostTurns * kTurn)) return false;
  const std::vector<Stretch> stretches = StretchesOf(path);
  if (stretches.empty() || path.direction.isZeroLength()) return false;
  // At a quarter turn the tangent in Motion would grow without bound.
  if (!(std::abs(path.taper) < kTurn / 4 - kNoAngle)) return false;

  const double radius = (path.start - path.root).orthoProject(path.direction).length();
  // How far the coil widens from start to end; negative where it narrows. With radius 10, height
  // 20 and a taper of -0.5 radians it is about -10.9, so the coil would cross its axis and is
  // refused.
  const double growth =
      Motion(path).MeridianShift().X() * stretches.back().Advance(stretches.back().end);
  return std::min(radius, radius + growth) > kTolerance;
}

WyxResult make_coil(const CoilProfile& profile, const SpringPath& path, const ObxTagManager* tags,
                    ObxBODY& body, const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    if (!is_WireBody(profile.wire)) return WyxResult(kNullEntity, kKernelSource);
    if (!is_valid_spring(path)) return WyxResult(kCoilRunsIntoItself, kKernelSource);
    const Motion motion(path);
    const std::vector<Stretch> stretches = StretchesOf(path);
    // A sheet is not tested and may touch or cross itself as far as this check goes.
    if (profile.solid && RunsIntoItself(profile, path, motion, stretches))
      return WyxResult(kCoilRunsIntoItself, kKernelSource);

    const std::vector<MadeFace> faces = FacesOf(profile, motion, stretches);
    BRepBuilderAPI_Sewing sewing(kTolerance);
    for (const MadeFace& made : faces) sewing.Add(made.face);
    sewing.Perform();
    const TopoDS_Shape shape =
        profile.solid ? SolidOf(sewing.SewedShape())
                      : SheetOf(sewing.SewedShape(), profile, motion, stretches.front());
    if (shape.IsNull() || !change.Checks(shape)) return WyxResult(kInvalidResult, kKernelSource);

    change.SetTagManager(tags);
    // Sewing may replace faces, so the names go to what each became. This has to come after
    // Perform.
    for (const MadeFace& made : faces)
      change.Generate(made.source, sewing.Modified(made.face), made.role, made.index);
    change.Create(partition, shape, body);
    return {};
  });
}

std::vector<ZuGePoint3d> sample_wire(const ObxBODY& wire) {
  std::vector<ZuGePoint3d> points;
  for (const ObxCOEDGE& coedge : get_all_coedges(wire)) {
    Survives([&] {
      const BRepAdaptor_Curve curve(ShapeOf(coedge));
      // A straight edge needs no points between its ends.
      const int count = curve.GetType() == GeomAbs_Line ? 1 : kSamplesPerEdge;
      double from = curve.FirstParameter(), to = curve.LastParameter();
      // Walks the edge in the direction of the wire, so that it starts where the previous one
      // ended.
      if (is_coedge_reversed(coedge)) std::swap(from, to);
      // The first point of a later edge repeats the last one and is left out. A rectangle gives 5
      // points, the last on top of the first, which closes the outline for MeetsShifted.
      for (int i = points.empty() ? 0 : 1; i <= count; ++i)
        points.push_back(PointFrom(curve.Value(from + (to - from) * i / count)));
    });
  }
  return points;
}

}  // namespace obx
