/*
 * Finds the curves a sketch point belongs to and decides from them whether a post may stand there.
 * The point's own curves come first; failing those, one coincident point is tried, and its
 * coincidences are not followed further. The crossing of wires is independent of this.
 */
#include "module/features/rib/rib_util.h"

#include <algorithm>

#include "platform/kernel/topology.h"
#include "platform/kernel/wall.h"
#include "platform/model/core/fragment.h"
#include "platform/model/sketches/constraints.h"
#include "platform/model/sketches/planar_sketch.h"

namespace QoxRibUtil {
namespace {

// The first partner found wins, even if others follow.
ZmoRef<QoxPoint2> CoincidentPoint(const ZmoRef<QoxPoint2>& point) {
  if (!point->GetFragment()) return {};
  for (const auto& constraint :
       point->GetFragment()->GetImmediateKindOfSuccessors<QoxConstraint2>(point)) {
    const QoxGeometries& related = constraint->GetNodes();
    if (constraint->GetKind() != QoxConstraint2::Kind::kCoincident || related.size() != 2) continue;
    // A coincidence may also tie the point to something that is no point; the cast then gives null
    // and the search goes on.
    if (const auto other = ZmoCast<QoxPoint2>(related[related[0] == point ? 1 : 0])) return other;
  }
  return {};
}

}  // namespace

std::vector<ZmoRef<QoxCurve2>> GetCurveUsesForRib(const ZmoRef<QoxPoint2>& point) {
  if (!point) return {};
  if (auto uses = point->GetCurveUses(); !uses.empty()) return uses;
  const auto other = CoincidentPoint(point);
  // A partner from another sketch is refused, as its curves belong to that sketch.
  if (!other || other->GetPlanarSketch() != point->GetPlanarSketch()) return {};
  return other->GetCurveUses();
}

bool DoesPointQualifyForRibPost(const ZmoRef<QoxPoint2>& point,
                                const std::vector<ZmoRef<QoxCurve2>>& curves) {
  if (!point || !point->IsGeomFlagOn(QoxGeomFlag::kCenterMark)) return false;
  return std::ranges::any_of(GetCurveUsesForRib(point),
                             [&](const auto& use) { return std::ranges::count(curves, use) > 0; });
}

// Tries every pair of edges, so 2 edges against 3 take 6 intersections. A crossing at a vertex
// shared by two edges can be listed twice.
std::vector<ZuGePoint3d> intersectWires(const ObxBODY& a, const ObxBODY& b) {
  std::vector<ZuGePoint3d> points;
  for (const ObxEDGE& of_a : obx::get_all_edges(a))
    for (const ObxEDGE& of_b : obx::get_all_edges(b))
      for (const ZuGePoint3d& point : obx::intersect_Edge_Edge(of_a, of_b)) points.push_back(point);
  return points;
}

}  // namespace QoxRibUtil
