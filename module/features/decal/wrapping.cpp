/*
 * Wraps a decal over a body by unrolling one face after another into the sketch. Each face gets
 * its placements, then its straight edges are laid out in the sketch and cut with the frame. Where
 * the frame covers a stretch of an edge, the sketch is carried over to the neighbour so that the
 * edge keeps its position, and the same work starts again there. Wrap and CrossEdge call each
 * other, and the shared list of placements both collects the result and stops repeats.
 */
#include "module/features/decal/wrapping.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/topology.h"

namespace {

// A frame that covers a corner of the body can go round it for ever, never lying the same way
// twice.
constexpr int kMostEdgesInARow = 128;
// The total is checked before a face is begun, so the turns of one periodic face can still take
// the list past it.
constexpr size_t kMostPlacements = 1024;
constexpr double kOffApex = 1e-5;

// Where the decal came onto a face: the edge, and the stretch of it that the frame covers.
struct Arrival {
  ObxEDGE edge;
  // In sketch coordinates, which keep their meaning from face to face, so the stretch found on one
  // face can be used on the next.
  ZuGeLineSeg2d stretch;
  int edges_crossed = 0;
};

// A cone's apex has no angle.
ZuGeLineSeg3d GetEdgeEndsOffApex(const ObxDevelopable& surface, const ObxEDGE& edge) {
  const ZuGeLineSeg3d line(obx::edge_start_position(edge), obx::edge_end_position(edge));
  const auto& cone = surface.Cone();
  if (!cone || cone->sine == 0) return line;
  // The apex lies behind the root by the radius over the tangent of the half angle: 5 for a radius
  // of 5 at 45 degrees. An end found there is moved along the edge by 1e-5 of its length, and the
  // sine test above avoids a division by zero.
  const ZuGePoint3d apex = cone->root - cone->axis * (cone->Radius() * cone->cosine / cone->sine);
  return {line.evalPoint(line.startPoint() == apex ? kOffApex : 0),
          line.evalPoint(line.endPoint() == apex ? 1 - kOffApex : 1)};
}

ZuGePoint2d InSketch(const ObxFlatMap& map, const ZuGePoint3d& point, int period) {
  // The parameters of a point do not tell which turn of the decal is meant, so the period adds
  // that before going to the sketch.
  return map.ToSketch(ShiftByPeriods(map.Surface().ParamOf(point), period));
}

ZuGeLineSeg2d GetEdgeFlatSegment(const ObxFlatMap& map, const ObxEDGE& edge, int period) {
  const ZuGeLineSeg3d ends = GetEdgeEndsOffApex(map.Surface(), edge);
  return {InSketch(map, ends.startPoint(), period), InSketch(map, ends.endPoint(), period)};
}

// A corner also counts as joined to itself. For a rectangle from (0, 0) to (4, 2), the points (0,
// 0) and (4, 0) are joined by the bottom side, while (0, 0) and (4, 2) are not.
bool HasFrameSegmentJoining(const ZuGePoint2d& a, const ZuGePoint2d& b, const DecalFrame& frame) {
  return std::ranges::any_of(frame, [&](const ZuGeLineSeg2d& side) {
    const auto is_end = [&](const ZuGePoint2d& point) {
      return point == side.startPoint() || point == side.endPoint();
    };
    return is_end(a) && is_end(b);
  });
}

// Unrolled, the rest of a cylinder or cone lies on both sides of the edge by which the decal came.
bool LiesAhead(const ZuGePoint2d& point, const WrappedFace& wrapped, const Arrival& arrival) {
  if (!arrival.edge || wrapped.map.Surface().IsPlane()) return true;
  const ZuGePoint2d middle = arrival.stretch.midPoint();
  const ZuGeVector2d left = arrival.stretch.direction().perpVector();
  const bool face_is_left =
      wrapped.IsParamPointOnFace(wrapped.map.ToFace(middle + left * kDecalProbeStep));
  return (face_is_left ? left : -left).dotProduct(point - middle) > 0;
}

// Lays the sketch on the face across the edge so that the edge lies in it as it does on this side.
QoxDecalFacePlacement MakeAdjacentPlacement(const ObxFlatMap& map, const ObxEDGE& edge, int period,
                                            const ObxFACE& other, const ObxDevelopable& surface) {
  const ZuGePoint3d middle = obx::edge_mid_position(edge);
  const ZuGePoint2d uv = surface.ParamOf(middle);
  const double in_sketch = GetEdgeFlatSegment(map, edge, period).direction().angle();
  const double on_face = surface.ParamDirectionOf(obx::edge_mid_direction(edge), uv).angle();
  // The result is the direction that the sketch's x axis takes on the new face. An edge at 30
  // degrees in the sketch and 90 on the face puts it at 60; on a surface that is not right-handed
  // angles run the other way, which gives 120.
  const double angle = surface.IsRightHanded() ? on_face - in_sketch : on_face + in_sketch;
  return {{InSketch(map, middle, period), uv, {std::cos(angle), std::sin(angle)}}, other};
}

class DecalWrapper {
 public:
  DecalWrapper(const DecalFrame& frame, DecalReach reach) : frame_(frame), reach_(reach) {}

  void Wrap(const QoxDecalFacePlacement& placement, const Arrival& arrival) {
    const auto map = ObxFlatMap::Create(placement.face, placement);
    // The check for a repeat has to come before anything is added, or the face would find its own
    // placement and stop.
    if (!map || placements_.size() >= kMostPlacements || IsPlaced(placement.face, *map)) return;
    const WrappedFace wrapped{placement.face, *map, arrival.edge};

    PeriodRange periods;
    if (map->Surface().IsPlane())
      placements_.push_back(placement);
    else
      periods = PlacePeriodicCopies(frame_, wrapped, placements_);
    if (reach_ == DecalReach::kOneFace || arrival.edges_crossed == kMostEdgesInARow) return;

    // The decal leaves a periodic face at its first and last turn, so edges are tried there. On a
    // plane both periods are 0, and the set reduces them to one pass.
    for (const int period : std::set{periods.lowest, periods.highest})
      for (const ObxEDGE& edge : obx::get_all_edges(wrapped.face))
        if (edge != arrival.edge && obx::is_LinearEdge(edge))
          CrossEdge(wrapped, arrival, edge, period);
  }

  std::vector<QoxDecalFacePlacement> TakePlacements() { return std::move(placements_); }

 private:
  bool IsPlaced(const ObxFACE& face, const ObxFlatMap& map) const {
    constexpr ZuGeVector2d kStep(0.001, 0);
    const ZuGePoint2d pin = map.Placement().sketch_point;
    return std::ranges::any_of(placements_, [&](const QoxDecalFacePlacement& earlier) {
      const auto other = earlier.face == face ? ObxFlatMap::Create(face, earlier) : std::nullopt;
      // A point and a direction fix how the sketch lies on a face, so two agreeing points are
      // enough. The same face laid differently is not a repeat and is placed again.
      return other && other->ToFace(pin) == map.ToFace(pin) &&
             other->ToFace(pin + kStep) == map.ToFace(pin + kStep);
    });
  }

  void CrossEdge(const WrappedFace& wrapped, const Arrival& arrival, const ObxEDGE& edge,
                 int period) {
    const ObxFACE other = obx::get_adjacent_face(edge, wrapped.face);
    const auto surface = ObxDevelopable::Of(other);
    // A neighbour that cannot be unrolled ends the decal at this edge.
    if (!surface) return;
    if (const auto stretch =
            CoveredStretch(wrapped, arrival, GetEdgeFlatSegment(wrapped.map, edge, period)))
      Wrap(MakeAdjacentPlacement(wrapped.map, edge, period, other, *surface),
           {edge, *stretch, arrival.edges_crossed + 1});
  }

  // Nothing unless the frame crosses the edge at exactly two points.
  std::optional<ZuGeLineSeg2d> CoveredStretch(const WrappedFace& wrapped, const Arrival& arrival,
                                              const ZuGeLineSeg2d& edge) const {
    std::vector<ZuGePoint2d> crossings;
    for (const ZuGeLineSeg2d& side : frame_) {
      const auto crossing = side.intersectWith(edge);
      if (!crossing || !LiesAhead(*crossing, wrapped, arrival)) continue;
      // When an edge runs along a side of the frame, the corners at both ends count as one
      // crossing, so the decal does not spread over an edge it only touches. An edge at half the
      // height of a 4 by 2 frame meets it at (0, 1) and (4, 1), and both are kept.
      if (crossings.empty() || !HasFrameSegmentJoining(*crossing, crossings.front(), frame_))
        crossings.push_back(*crossing);
    }
    if (crossings.size() != 2) return std::nullopt;
    return ZuGeLineSeg2d(crossings[0], crossings[1]);
  }

  const DecalFrame& frame_;
  DecalReach reach_;
  std::vector<QoxDecalFacePlacement> placements_;
};

}  // namespace

std::vector<QoxDecalFacePlacement> WrapDecalToFaces(const DecalFrame& frame,
                                                    const QoxDecalFacePlacement& first,
                                                    DecalReach reach) {
  DecalWrapper wrapper(frame, reach);
  // The empty arrival has no edge and a count of 0, so on the first face every straight edge is
  // tried and no crossing is ruled out as lying behind.
  wrapper.Wrap(first, {});
  return wrapper.TakePlacements();
}
