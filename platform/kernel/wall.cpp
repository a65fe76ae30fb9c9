/*
 * Turns planar wires into new ones: extended, offset to a side, or widened into closed outlines,
 * and cuts and picks the pieces of a tool body. A wire is read into a run of segments, each a
 * curve, a parameter range and the entity its edge is named after. The geometry works on runs
 * alone, and WireOf turns a run back into edges and records their names in the Change. Segments
 * must follow one another head to tail in the wire's direction, since sides, joints and caps all
 * depend on it. Refusals are thrown as exceptions, so the run helpers are called from within
 * Commit callbacks.
 */
#include "platform/kernel/wall.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeWire.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomConvert_ApproxCurve.hxx>
#include <Geom_BSplineCurve.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Line.hxx>
#include <Geom_OffsetCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopoDS_Wire.hxx>
#include <algorithm>
#include <tuple>

#include "platform/kernel/boolean.h"
#include "platform/kernel/errors.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/tolerances.h"
#include "platform/kernel/topology.h"
#include "platform/kernel/wire.h"

namespace obx {
namespace {

using namespace internal;

constexpr double kTouching = get_distance_tolerance();  // shapes nearer than this touch
// Counts as zero for lengths, parameter ranges, angles and determinants alike, and is far finer
// than the distance at which shapes touch.
constexpr double kExact = 1e-9;
constexpr int kMostNewtonRounds = 30;
constexpr int kMostOffsetSpans = 200;
constexpr int kHighestOffsetDegree = 9;

void Require(bool condition) {
  if (!condition) throw Refusal{WyxResult(kCannotOffsetWire, kKernelSource)};
}

// A stretch of a curve, and what its edge will be named after.
struct Segment {
  gp_Pnt Start() const { return curve->Value(first); }
  gp_Pnt End() const { return curve->Value(last); }
  gp_Dir Tangent(double at) const { return curve->DN(at, 1); }
  bool IsStraight() const { return curve->IsKind(STANDARD_TYPE(Geom_Line)); }
  // Lines have practically endless bounds and periodic curves wrap round, so both can be continued
  // past their ends; a fitted B-spline stops at its last knot.
  bool Reaches(double at) const {
    return curve->IsPeriodic() || (at >= curve->FirstParameter() && at <= curve->LastParameter());
  }
  // Both parameters are worked out before either is assigned, and before the curve is replaced,
  // because ReversedParameter must be asked of the old curve. On a line, the range 2 to 5 becomes
  // -5 to -2. Reversed() returns a new curve, so others holding the old handle see no change.
  void Reverse() {
    std::tie(first, last) =
        std::pair(curve->ReversedParameter(last), curve->ReversedParameter(first));
    curve = curve->Reversed();
  }

  Handle(Geom_Curve) curve;
  double first = 0, last = 0;
  ObxENTITY source;
  ObxRole role = ObxRole::kProfile;
  uint32_t index = 0;
};
using Run = std::vector<Segment>;

// A Geom_Line is parametrised by length, so the range runs from 0 to the distance. The points must
// differ, as a direction cannot be made from a zero vector.
Segment Straight(const gp_Pnt& from, const gp_Pnt& to, const ObxENTITY& source, uint32_t index) {
  return {
      new Geom_Line(from, gp_Vec(from, to)), 0, from.Distance(to), source, ObxRole::kRim, index};
}

// The result is never empty, which lets callers use front(), back() and size() - 1 freely.
Run RunOf(const ObxBODY& wire) {
  Run run;
  for (const ObxCOEDGE& coedge : get_all_coedges(wire)) {
    Segment& segment = run.emplace_back(Segment{.source = get_edge(coedge)});
    segment.curve = BRep_Tool::Curve(ShapeOf(coedge), segment.first, segment.last);
    // The basis curve is needed so that lines and circles are recognised by type and can be
    // continued beyond the edge's own ends.
    if (const auto trimmed = Handle(Geom_TrimmedCurve)::DownCast(segment.curve))
      segment.curve = trimmed->BasisCurve();
    // BRep_Tool::Curve ignores orientation, so a reversed coedge is turned here to make the
    // segment run the way the wire does.
    if (is_coedge_reversed(coedge)) segment.Reverse();
  }
  if (run.empty()) throw Refusal{WyxResult(kNullEntity, kKernelSource)};
  return run;
}

TopoDS_Wire WireOf(const Run& run, Change& change) {
  BRepBuilderAPI_MakeWire wire;
  for (const Segment& segment : run) {
    // Mitres can eat up a short segment. With an edge of length 1 between two left right-angle
    // turns, an offset of 1 to the left takes 1 off each end, the range becomes -1 and the wire is
    // refused.
    Require(segment.last - segment.first > kExact);
    wire.Add(BRepBuilderAPI_MakeEdge(segment.curve, segment.first, segment.last));
    Require(wire.IsDone());
    // The name goes to wire.Edge(), the edge as it was added, because MakeWire may rebuild an edge
    // to share a vertex with its neighbour. Profile segments carry on their source edge; the
    // others are new edges told apart by source, role and index.
    if (segment.role == ObxRole::kProfile && segment.source)
      change.Continue(segment.source, wire.Edge());
    else
      change.Generate(segment.source, wire.Edge(), segment.role, segment.index);
  }
  return wire;
}

// A positive distance lies to the left of the direction of travel, seen with the normal pointing
// at the viewer. The parameter range of the segment stays valid on each curve returned, so callers
// swap the curve and leave first and last alone.
Handle(Geom_Curve) OffsetCurve(const Segment& segment, const gp_Dir& normal, double distance) {
  if (std::abs(distance) < kExact) return segment.curve;
  if (segment.IsStraight())
    return Handle(Geom_Curve)::DownCast(
        segment.curve->Translated(gp_Vec(normal ^ segment.Tangent(segment.first)) * distance));
  if (const auto circle = Handle(Geom_Circle)::DownCast(segment.curve)) {
    // Left is inward when the circle turns counter-clockwise about the normal. Radius 10 and
    // distance 2 give 8 then, and 12 when the axis points the other way.
    const double radius = circle->Radius() - distance * circle->Axis().Direction().Dot(normal);
    Require(radius > kTouching);
    return new Geom_Circle(circle->Position(), radius);
  }
  // Geom_OffsetCurve measures along tangent ^ normal, which is the right-hand side, hence the
  // negated distance. Only the segment's own stretch is fitted, so the result cannot be continued
  // past its ends.
  GeomConvert_ApproxCurve fit(
      new Geom_OffsetCurve(new Geom_TrimmedCurve(segment.curve, segment.first, segment.last),
                           -distance, normal),
      Precision::Confusion(), GeomAbs_C1, kMostOffsetSpans, kHighestOffsetDegree);
  Require(fit.HasResult());
  return fit.Curve();
}

// Trims or continues both to where they cross. False, changing neither, when they do not.
bool Mitre(Segment& before, Segment& after, const gp_Dir& normal) {
  // Newton's method in the plane, starting from the facing ends. Take a left turn at (10, 0) from
  // +x to +y, offset by 1: the ends are (10, 1) and (9, 0), the gap is (-1, -1) and the
  // determinant 1, so s goes from 10 to 9 and t from 0 to 1, both at (9, 1).
  double s = before.last, t = after.first;
  for (int round = 0; round < kMostNewtonRounds && before.Reaches(s) && after.Reaches(t); ++round) {
    const gp_Vec gap(before.curve->Value(s), after.curve->Value(t));
    if (gap.Magnitude() < kExact) {
      before.last = s;
      after.first = t;
      return true;
    }
    const gp_Vec a = before.curve->DN(s, 1), b = after.curve->DN(t, 1);
    const double determinant = (a ^ b).Dot(normal);
    // Parallel tangents give no crossing to step towards; the caller then bridges the gap.
    if (std::abs(determinant) < kExact) break;
    s += (gap ^ b).Dot(normal) / determinant;
    t += (gap ^ a).Dot(normal) / determinant;
  }
  return false;
}

// Needs a run with at least one segment. In an open run the last segment has no joint after it, so
// its ends stay as offset.
Run Offset(Run run, bool closed, const gp_Dir& normal, double distance, uint32_t side) {
  for (Segment& segment : run) {
    segment.curve = OffsetCurve(segment, normal, distance);
    segment.role = ObxRole::kOffset;
    segment.index = side;
  }
  std::vector<bool> has_gap(run.size());
  for (size_t i = 0; i < (closed ? run.size() : run.size() - 1); ++i) {
    Segment &before = run[i], &after = run[(i + 1) % run.size()];
    has_gap[i] = before.End().Distance(after.Start()) > Precision::Confusion() &&
                 !Mitre(before, after, normal);
  }
  // Gaps are filled in a second pass because the closing joint of a closed run may still trim the
  // first segment, which would already have been copied.
  Run joined;
  for (size_t i = 0; i < run.size(); ++i) {
    joined.push_back(run[i]);
    // Indices 2 and 3 keep these bridges apart from the end caps that Joined makes from the same
    // sources with 0 and 1.
    if (has_gap[i])
      joined.push_back(
          Straight(run[i].End(), run[(i + 1) % run.size()].Start(), run[i].source, 2 + side));
  }
  return joined;
}

// Along one run and back along the other.
Run Joined(Run there, Run back) {
  // Both caps are taken before the loop below reverses the segments of the way back, while its
  // Start and End still match those of the way there.
  const Segment at_end = Straight(there.back().End(), back.back().End(), there.back().source, 1);
  const Segment at_start =
      Straight(back.front().Start(), there.front().Start(), there.front().source, 0);
  there.push_back(at_end);
  for (auto segment = back.rbegin(); segment != back.rend(); ++segment) {
    segment->Reverse();
    there.push_back(*segment);
  }
  there.push_back(at_start);
  return there;
}

// Chords fall short of the true length of a curve, which is good enough for telling which of two
// outlines is longer.
double LengthOfChords(const Run& run) {
  constexpr int kChords = 8;
  double length = 0;
  for (const Segment& s : run) {
    const double part = (s.last - s.first) / kChords;
    for (int i = 0; i < kChords; ++i)
      length +=
          s.curve->Value(s.first + i * part).Distance(s.curve->Value(s.first + (i + 1) * part));
  }
  return length;
}

// An open wire gives one outline round both sides; a closed one gives two, the longer first.
std::vector<Run> OutlinesOf(const ObxBODY& wire, const WallSection& section) {
  Require(section.left + section.right > kTouching);
  Run run = RunOf(wire);
  const bool closed = is_closed_wire(wire);
  if (!closed && section.end_inset > 0) {
    // Dividing by the speed of the curve turns a length into a parameter step: an inset of 5 on an
    // arc of radius 10 is 0.5 radians. This is exact on lines and circles and approximate on
    // curves of uneven speed. It comes before the offsets so that both sides start and end level.
    run.front().first +=
        section.end_inset / run.front().curve->DN(run.front().first, 1).Magnitude();
    run.back().last -= section.end_inset / run.back().curve->DN(run.back().last, 1).Magnitude();
  }
  const gp_Dir normal = DirectionOf(section.normal);
  const Run right = Offset(run, closed, normal, -section.right, 0);
  const Run left = Offset(run, closed, normal, section.left, 1);
  if (!closed) return {Joined(right, left)};
  if (LengthOfChords(left) > LengthOfChords(right)) return {left, right};
  return {right, left};
}

// The caller's outlines are replaced only once every wire is built and none crosses itself; on
// failure they keep what they held. No runs at all is a success with no outlines.
WyxResult MakeOutlines(const std::function<std::vector<Run>()>& make, const ObxTagManager* tags,
                       std::vector<ScopedBody>& outlines, const ObxPartition& partition) {
  std::vector<ScopedBody> made;
  const WyxResult result = Commit([&](Change& change) -> WyxResult {
    change.SetTagManager(tags);
    const std::vector<Run> runs = make();
    made.resize(runs.size());
    for (size_t i = 0; i < runs.size(); ++i)
      change.Create(partition, WireOf(runs[i], change), *made[i]);
    return {};
  });
  if (!result.Succeeded()) return result;
  for (const ScopedBody& outline : made)
    if (is_wire_self_intersecting(*outline)) return WyxResult(kCannotOffsetWire, kKernelSource);
  outlines = std::move(made);
  return {};
}

bool Touch(const TopoDS_Shape& a, const TopoDS_Shape& b) {
  const BRepExtrema_DistShapeShape distance(a, b);
  return distance.IsDone() && distance.Value() <= kTouching;
}

}  // namespace

WyxResult extend_wire(const ObxBODY& wire, double at_start, double at_end,
                      const ObxTagManager* tags) {
  if (at_start <= kTouching && at_end <= kTouching) return {};
  return Commit([&](Change& change) -> WyxResult {
    change.SetTagManager(tags);
    Run run = RunOf(wire);
    // Copies, because inserting a segment at the front would invalidate references into the run.
    const Segment front = run.front(), back = run.back();
    if (front.IsStraight()) {
      // A line is lengthened in place and keeps its name, its parameter being a length. A curved
      // end gets a separate straight piece along its tangent instead.
      run.front().first -= at_start;
    } else if (at_start > kTouching) {
      const gp_Pnt from = front.Start().Translated(gp_Vec(front.Tangent(front.first)) * -at_start);
      run.insert(run.begin(), Straight(from, front.Start(), front.source, 0));
    }
    if (back.IsStraight()) {
      run.back().last += at_end;
    } else if (at_end > kTouching) {
      const gp_Pnt to = back.End().Translated(gp_Vec(back.Tangent(back.last)) * at_end);
      run.push_back(Straight(back.End(), to, back.source, 1));
    }
    change.Replace(wire, WireOf(run, change));
    return {};
  });
}

WyxResult offset_planar_wire(const ObxBODY& wire, const ZuGeVector3d& normal, double distance,
                             ObxBODY& offset, const ObxPartition& partition) {
  return Commit([&](Change& change) -> WyxResult {
    const Run run = Offset(RunOf(wire), is_closed_wire(wire), DirectionOf(normal), distance, 0);
    change.Create(partition, WireOf(run, change), offset);
    return {};
  });
}

WyxResult thicken_wire(const ObxBODY& wire, const WallSection& section, const ObxTagManager* tags,
                       std::vector<ScopedBody>& outlines, const ObxPartition& partition) {
  return MakeOutlines([&] { return OutlinesOf(wire, section); }, tags, outlines, partition);
}

WyxResult outline_sweep(const ObxBODY& wire, const ZuGeVector3d& sweep, const ObxTagManager* tags,
                        std::vector<ScopedBody>& outlines, const ObxPartition& partition) {
  const auto make = [&] {
    std::vector<Run> runs;
    for (Segment near : RunOf(wire)) {
      // A line along the sweep would yield an outline without area, so it gets none.
      if (near.IsStraight() && near.Tangent(near.first).IsParallel(DirectionOf(sweep), kExact))
        continue;
      Segment far = near;
      far.curve = Handle(Geom_Curve)::DownCast(near.curve->Translated(VectorOf(sweep)));
      near.role = ObxRole::kStart;
      far.role = ObxRole::kEnd;
      runs.push_back(Joined({near}, {far}));
    }
    return runs;
  };
  return MakeOutlines(make, tags, outlines, partition);
}

WyxResult trim_tool_body(const ObxBODY& tool, const ObxBODY& blank,
                         const std::vector<ObxBODY>& front) {
  // Subtraction and selection are separate changes, so the recorder is there before the first one
  // and undoes them together if a later step fails.
  ObxBodyRecorder recorder;
  ScopedBody cutter;
  WyxResult result = copy_body(blank, *cutter, PartitionOf(tool));
  if (result.Succeeded()) result = subtract(*cutter, tool);
  if (result.Succeeded()) {
    result = Commit([&](Change& change) -> WyxResult {
      change.Use(tool);
      std::vector<TopoDS_Shape> kept;
      for (const ObxLUMP& lump : get_all_lumps(tool)) {
        const TopoDS_Shape piece = ShapeOf(lump);
        // Pieces that touch none of the front bodies are dropped; with an empty front that means
        // all of them.
        if (std::ranges::any_of(front,
                                [&](const ObxBODY& at) { return Touch(piece, ShapeOf(at)); }))
          kept.push_back(piece);
      }
      change.Replace(tool, CompoundOf(kept));
      return {};
    });
  }
  if (!result.Succeeded()) recorder.Rollback();
  return result;
}

// Yields the places where the edges come closest, as points on a, provided they are within
// touching distance there. An empty result means either no contact or a search that did not
// finish.
std::vector<ZuGePoint3d> intersect_Edge_Edge(const ObxEDGE& a, const ObxEDGE& b) {
  std::vector<ZuGePoint3d> points;
  Survives([&] {
    const BRepExtrema_DistShapeShape distance(ShapeOf(a), ShapeOf(b));
    if (!distance.IsDone() || distance.Value() > kTouching) return;
    for (int i = 1; i <= distance.NbSolution(); ++i)
      points.push_back(PointFrom(distance.PointOnShape1(i)));
  });
  return points;
}

}  // namespace obx
