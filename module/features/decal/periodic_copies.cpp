/*
 * Finds how many times a wrapped decal passes over a cylinder or cone, and makes a placement for
 * each turn that lies on the face. The frame is mapped to the surface's parameters, where y is the
 * angle and a period is one full turn. Starting from the home period, a scan goes down and another
 * goes up, each examining the line by which it enters the next period, until the frame or the face
 * ends. The results are joined in rising order.
 */
#include "module/features/decal/periodic_copies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"

namespace {

using std::numbers::pi;

constexpr double kDirectionStep = 0.001;
// Keeps a frame of absurd size from being scanned for ever.
constexpr int kMostTurns = 1000;

// A period passed over gets no placement, but the scan goes on beyond it and counts it as reached.
enum class Finding { kEnd, kPassedOver, kOnFace };

// The period in which the frame lies.
int HomePeriod(const DecalFrame& mapped) {
  double low = HUGE_VAL, high = -HUGE_VAL;
  for (const ZuGeLineSeg2d& side : mapped) {
    low = std::min({low, side.startPoint().y, side.endPoint().y});
    high = std::max({high, side.startPoint().y, side.endPoint().y});
  }
  // Period 0 runs from -pi to pi and wins whenever the frame touches it. Otherwise the touched
  // period nearest to it is taken: a frame from 4 pi to 4.5 pi gives ceil(1.5) = 2, the period
  // from 3 pi to 5 pi.
  if (mapped.empty() || (low < pi && high > -pi)) return 0;
  const double period =
      low > 0 ? std::ceil((low - pi) / (2 * pi)) : std::floor((high + pi) / (2 * pi));
  // The limit is checked before the cast, because converting a double too large for an int is
  // undefined.
  return std::abs(period) <= kMostTurns ? static_cast<int>(period) : 0;
}

class PeriodScan {
 public:
  PeriodScan(const DecalFrame& frame, const WrappedFace& wrapped)
      : wrapped_(wrapped), surface_(wrapped.map.Surface()) {
    for (const ZuGeLineSeg2d& side : frame)
      mapped_.emplace_back(wrapped.map.ToFace(side.startPoint()),
                           wrapped.map.ToFace(side.endPoint()));
    home_ = HomePeriod(mapped_);
  }

  // Goes from the home period by `step` for as long as the frame does, and notes how far that is.
  std::vector<QoxDecalFacePlacement> Scan(int step, int& reached) const {
    std::vector<QoxDecalFacePlacement> copies;
    for (int period = home_ + step; std::abs(period - home_) <= kMostTurns; period += step) {
      const Finding finding = Examine(period, step);
      if (finding == Finding::kEnd) break;
      if (finding == Finding::kOnFace) copies.push_back(CopyFor(period));
      reached = period;
    }
    return copies;
  }

  QoxDecalFacePlacement HomeCopy() const {
    return home_ == 0 ? QoxDecalFacePlacement{wrapped_.map.Placement(), wrapped_.face}
                      : CopyFor(home_);
  }

 private:
  QoxDecalFacePlacement CopyFor(int period) const {
    QoxDecalFacePlacement copy{wrapped_.map.Placement(), wrapped_.face};
    // The face point stays as it is, and the sketch point is moved to the one that lands there
    // some turns later. On a cylinder of radius 10, one period moves it by about 62.8 in the
    // sketch.
    const ZuGePoint2d shifted = ShiftByPeriods(copy.face_point, period);
    copy.sketch_point = wrapped_.map.ToSketch(shifted);
    // Unrolled, a cylinder is a straight strip, so the sketch lies the same way in each turn. A
    // cone unrolls to a sector that turns with the angle, so the direction has to be measured
    // again with a small step along the sketch's x axis.
    if (!obx::is_CylindricalFace(wrapped_.face))
      copy.face_direction =
          (wrapped_.map.ToFace(copy.sketch_point + ZuGeVector2d(kDirectionStep, 0)) - shifted)
              .normal();
    return copy;
  }

  // Looks at the line along which the scan enters the period.
  Finding Examine(int period, int step) const {
    // This is the border shared with the period before it in the scan: going up into period 1 it
    // lies at pi, going down into period -1 at -pi.
    const std::vector<ZuGePoint2d> crossings =
        Crossings(ZuGeLine2d({0, (2 * period - step) * pi}, ZuGeVector2d::kXAxis));
    if (crossings.size() < 2 ||
        !std::ranges::all_of(crossings, [&](const auto& uv) { return IsBeyondIncomingEdge(uv); }))
      return Finding::kEnd;

    const ZuGeLineSeg2d entry(crossings[0], crossings[1]);
    // The second probe lies slightly past the border, so a face that merely ends at the border is
    // not taken for one that goes on.
    const bool middle_is_on_face = wrapped_.IsParamPointOnFace(entry.midPoint());
    if (middle_is_on_face &&
        wrapped_.IsParamPointOnFace(entry.midPoint() + ZuGeVector2d(0, step * kDecalProbeStep)))
      return Finding::kOnFace;
    // A frame that touches the line at one point has no stretch to test, and the edge test needs a
    // direction.
    if (crossings[0] == crossings[1]) return Finding::kEnd;
    if (CrossesAnEdge(entry)) return Finding::kOnFace;
    return middle_is_on_face && step > 0 ? Finding::kPassedOver : Finding::kEnd;
  }

  // The first two.
  std::vector<ZuGePoint2d> Crossings(const ZuGeLine2d& line) const {
    std::vector<ZuGePoint2d> crossings;
    for (const ZuGeLineSeg2d& side : mapped_)
      if (const auto crossing = side.intersectWith(line); crossing && crossings.size() < 2)
        crossings.push_back(*crossing);
    return crossings;
  }

  // On the side of it where the face is.
  bool IsBeyondIncomingEdge(const ZuGePoint2d& uv) const {
    if (!wrapped_.incoming) return true;
    const ZuGeLineSeg2d edge(surface_.ParamOf(obx::edge_start_position(wrapped_.incoming)),
                             surface_.ParamOf(obx::edge_end_position(wrapped_.incoming)));
    // The edge alone does not tell on which side the face lies, so a point just to its left is
    // probed and the direction is turned round if that misses.
    const ZuGeVector2d left = edge.direction().perpVector();
    const bool face_is_left = wrapped_.IsParamPointOnFace(edge.midPoint() + left * kDecalProbeStep);
    return (face_is_left ? left : -left).dotProduct(uv - edge.midPoint()) > 0;
  }

  bool CrossesAnEdge(const ZuGeLineSeg2d& entry) const {
    // At a fixed angle the surface of a cylinder or cone is straight, so this line lies in it. The
    // disk stands on the face along the line, and because it reaches past the line's ends, each
    // hit is tested against the line itself.
    const ZuGeLineSeg3d line(surface_.Eval(entry.startPoint()), surface_.Eval(entry.endPoint()));
    const ZuGeVector3d across =
        line.direction().crossProduct(obx::face_normal(wrapped_.face, line.midPoint()));
    ScopedBody disk;
    if (!obx::make_planar_disk(line.midPoint(), across, line.length(), *disk,
                               ObxScratchPartition::GetScratchPartition())
             .Succeeded())
      return false;
    for (const ObxEDGE& edge : obx::get_all_edges(wrapped_.face))
      for (const ZuGePoint3d& point : obx::intersect_Edge_Face(edge, obx::get_face(*disk)))
        if (line.isOn(point)) return true;
    return false;
  }

  // Both references point into the caller's WrappedFace, which must outlive the scan.
  const WrappedFace& wrapped_;
  const ObxDevelopable& surface_;
  DecalFrame mapped_;
  int home_;
};

}  // namespace

bool WrappedFace::IsParamPointOnFace(const ZuGePoint2d& uv) const {
  const ZuGePoint3d point = map.Surface().Eval(uv);
  // The point is on the surface but may lie outside the face's bounds, so the hit must be at the
  // point itself. In a hole of diameter 10, a ray from a missing part of the wall can hit the
  // opposite side at distance 10, which does not count.
  const auto hits = obx::ray_test_entity(face, point, obx::face_normal(face, point));
  return !hits.empty() && std::abs(hits.front().distance) < obx::get_normal_tolerance();
}

ZuGePoint2d ShiftByPeriods(const ZuGePoint2d& uv, int periods) {
  return {uv.x, uv.y + 2 * pi * periods};
}

PeriodRange PlacePeriodicCopies(const DecalFrame& frame, const WrappedFace& wrapped,
                                std::vector<QoxDecalFacePlacement>& placements) {
  const PeriodScan scan(frame, wrapped);
  PeriodRange range;
  const auto before = scan.Scan(-1, range.lowest), after = scan.Scan(+1, range.highest);
  // The downward scan collects from the home period outwards and is therefore reversed. With home
  // 0, finds of -1, -2 and then 1 come out as -2, -1, 0, 1.
  placements.insert(placements.end(), before.rbegin(), before.rend());
  placements.push_back(scan.HomeCopy());
  placements.insert(placements.end(), after.begin(), after.end());
  return range;
}
