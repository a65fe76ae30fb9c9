#include "platform/model/profiles/loop.h"

#include <algorithm>
#include <numbers>

#include "platform/geometry/curve_util.h"
#include "platform/geometry/tolerance.h"
#include "platform/model/sketches/curve2.h"
#include "platform/model/sketches/sketch.h"
#include "platform/storage/fields.h"

namespace {

// Curves as the edges of a graph whose vertices are the places where they end. Edge 2i runs along
// curve i, and edge 2i + 1 against it.
class CurveGraph {
 public:
  explicit CurveGraph(const QoxGeometries& curves) {
    for (const auto& curve : curves) {
      const auto shape = curve ? curve.Peek()->AllocZuGeCurve3d() : nullptr;
      if (!shape || shape->length() <= ZuGeTolerance::kEndsMeet) continue;
      curves_.push_back(curve);
      AddEdgeFrom(shape->startPoint());
      AddEdgeFrom(shape->endPoint());
    }
  }

  static size_t Opposite(size_t edge) { return edge ^ 1; }
  size_t EdgeCount() const { return origins_.size(); }
  bool IsRing(size_t edge) const { return origins_[edge] == origins_[Opposite(edge)]; }
  size_t OriginOf(size_t edge) const { return origins_[edge]; }
  // The edges that leave the place where this one ends, its own opposite among them.
  const std::vector<size_t>& After(size_t edge) const { return leaving_[origins_[Opposite(edge)]]; }
  QoxCurveTraversal TraversalOf(size_t edge) const { return {curves_[edge / 2], edge % 2 == 1}; }

 private:
  void AddEdgeFrom(const ZuGePoint3d& place) {
    const size_t vertex =
        std::ranges::find_if(places_,
                             [&](const ZuGePoint3d& known) {
                               return known.distanceTo(place) <= ZuGeTolerance::kEndsMeet;
                             }) -
        places_.begin();
    if (vertex == places_.size()) {
      places_.push_back(place);
      leaving_.emplace_back();
    }
    leaving_[vertex].push_back(origins_.size());
    origins_.push_back(vertex);
  }

  QoxGeometries curves_;
  std::vector<ZuGePoint3d> places_;
  std::vector<size_t> origins_;
  std::vector<std::vector<size_t>> leaving_;
};

// From the edge on, for as long as there is one way to go and it does not lead back to the edge.
std::vector<size_t> Follow(const CurveGraph& graph, size_t first) {
  std::vector<size_t> edges = {first};
  while (graph.After(edges.back()).size() == 2) {
    const auto& ways = graph.After(edges.back());
    const size_t next = ways[ways[0] == CurveGraph::Opposite(edges.back())];
    if (next == first) break;
    edges.push_back(next);
  }
  return edges;
}

// The direction in which the edge leaves, taken a little way along so that curves which start out
// tangent are told apart by how they bend.
double LeavingAngle(const CurveGraph& graph, size_t edge) {
  constexpr double kLookAhead = 1e-4;
  const auto curve = graph.TraversalOf(edge).AllocZuGeCurve2d();
  if (!curve) return 0;
  const double start = curve->interval().lower;
  const double speed = std::max(curve->evalDerivative(start).length(), ZuGeTolerance::kEndsMeet);
  return (curve->evalPoint(start + kLookAhead / speed) - curve->startPoint()).angle();
}

// The sharpest turn to the left, which keeps one region on that side. A closed curve is a loop of
// its own, and never part of another.
size_t NextAroundRegion(const CurveGraph& graph, size_t edge) {
  const size_t back = CurveGraph::Opposite(edge);
  const double back_angle = LeavingAngle(graph, back);
  return std::ranges::min(graph.After(edge), {}, [&](size_t way) {
    if (graph.IsRing(way)) return HUGE_VAL;
    const double clockwise = back_angle - LeavingAngle(graph, way);
    return clockwise > 0 ? clockwise : clockwise + 2 * std::numbers::pi;
  });
}

// Cuts a closed walk into simple cycles wherever it returns to a place, leaving out dead ends.
std::vector<std::vector<size_t>> SimpleCycles(const CurveGraph& graph,
                                              const std::vector<size_t>& walk) {
  std::vector<std::vector<size_t>> cycles;
  std::vector<size_t> open;
  for (const size_t edge : walk) {
    open.push_back(edge);
    const size_t reached = graph.OriginOf(CurveGraph::Opposite(edge));
    const auto start =
        std::ranges::find(open, reached, [&](size_t passed) { return graph.OriginOf(passed); });
    if (start == open.end()) continue;
    if (*start != CurveGraph::Opposite(edge)) cycles.emplace_back(start, open.end());
    open.erase(start, open.end());
  }
  return cycles;
}

std::vector<QoxCurveTraversal> TraversalsOf(const CurveGraph& graph,
                                            const std::vector<size_t>& edges) {
  std::vector<QoxCurveTraversal> traversals;
  for (const size_t edge : edges) traversals.push_back(graph.TraversalOf(edge));
  return traversals;
}

// The angle that the curve fills as seen from the point; a chord that looks long is halved.
double AngleSeen(const ZuGeCurve2d& curve, const ZuGeInterval& span, const ZuGePoint2d& eye,
                 int halvings_left) {
  constexpr double kSmallAngle = 0.5;
  const ZuGeVector2d from = curve.evalPoint(span.lower) - eye,
                     to = curve.evalPoint(span.upper) - eye;
  const double angle = std::atan2(from.crossProduct(to), from.dotProduct(to));
  if (std::abs(angle) < kSmallAngle || halvings_left == 0) return angle;
  return AngleSeen(curve, {span.lower, span.at(0.5)}, eye, halvings_left - 1) +
         AngleSeen(curve, {span.at(0.5), span.upper}, eye, halvings_left - 1);
}

enum class Side { kInside, kOutside, kOnBoundary };

Side SideOf(const ZuGePoint2d& point, const std::vector<QoxCurveTraversal>& loop) {
  constexpr int kMostHalvings = 24;
  double angle = 0;
  for (const QoxCurveTraversal& traversal : loop) {
    const auto curve = traversal.AllocZuGeCurve2d();
    if (!curve) return Side::kOutside;
    if (curve->distanceTo(point) <= ZuGeTolerance::kEndsMeet) return Side::kOnBoundary;
    const std::vector<double> params = curve->sampleParams();
    for (size_t i = 1; i < params.size(); ++i)
      angle += AngleSeen(*curve, {params[i - 1], params[i]}, point, kMostHalvings);
  }
  return std::abs(angle) > std::numbers::pi ? Side::kInside : Side::kOutside;
}

template <class Curve>
std::unique_ptr<Curve> Directed(std::unique_ptr<Curve> curve, bool reversed) {
  if (curve && reversed) curve->reverseParam();
  return curve;
}

}  // namespace

std::unique_ptr<ZuGeCurve3d> QoxCurveTraversal::AllocZuGeCurve3d() const {
  return curve ? Directed(curve.Peek()->AllocZuGeCurve3d(), reversed) : nullptr;
}

std::unique_ptr<ZuGeCurve2d> QoxCurveTraversal::AllocZuGeCurve2d() const {
  const auto flat = ZmoCast<QoxCurve2>(curve);
  return flat ? Directed(flat.Peek()->AllocZuGeCurve2d(), reversed) : nullptr;
}

void QoxCurveTraversal::Fields(ZmoFields& f) {
  f(curve);
  f(reversed);
}

void QoxLoop::Fields(ZmoFields& f) {
  f(traversals_);
  f(closed_);
}

std::optional<QoxLoop> QoxLoop::Chain(const QoxGeometries& curves) {
  const CurveGraph graph(curves);
  if (curves.empty() || graph.EdgeCount() != 2 * curves.size()) return std::nullopt;
  for (size_t edge = 0; edge < graph.EdgeCount(); ++edge)
    if (graph.After(edge).size() > 2) return std::nullopt;

  std::vector<size_t> edges = Follow(graph, 0);
  const bool closed = graph.After(edges.back()).size() == 2;
  if (!closed)
    edges = Follow(graph, CurveGraph::Opposite(Follow(graph, CurveGraph::Opposite(0)).back()));
  if (edges.size() != curves.size()) return std::nullopt;

  QoxLoop loop(TraversalsOf(graph, edges), closed);
  if (loop.GetArea() < 0) loop.Reverse();
  return loop;
}

std::vector<QoxLoop> QoxLoop::FindClosed(const ZmoRef<QoxSketch>& sketch) {
  QoxGeometries curves = sketch->GetGeometries();
  std::erase_if(curves, [](const auto& curve) {
    return curve.Peek()->IsGeomFlagOn(QoxGeomFlag::kConstruction);
  });
  const CurveGraph graph(curves);

  std::vector<QoxLoop> loops;
  std::vector<bool> walked(graph.EdgeCount());
  for (size_t first = 0; first < graph.EdgeCount(); ++first) {
    std::vector<size_t> walk;
    for (size_t edge = first; !walked[edge];
         edge = graph.IsRing(edge) ? edge : NextAroundRegion(graph, edge)) {
      walked[edge] = true;
      walk.push_back(edge);
    }
    // Every cycle is also met clockwise, as the boundary of what lies outside it.
    for (const auto& cycle : SimpleCycles(graph, walk))
      if (QoxLoop loop(TraversalsOf(graph, cycle), true);
          loop.GetArea() > ZuGeTolerance::kEndsMeet * ZuGeTolerance::kEndsMeet)
        loops.push_back(std::move(loop));
  }
  return loops;
}

QoxGeometries QoxLoop::GetCurves() const {
  QoxGeometries curves;
  for (const QoxCurveTraversal& traversal : traversals_) curves.push_back(traversal.curve);
  return curves;
}

bool QoxLoop::ContainsCurve(const ZmoRef<QoxGeometry>& curve) const {
  return std::ranges::find(traversals_, curve, &QoxCurveTraversal::curve) != traversals_.end();
}

double QoxLoop::GetArea() const {
  if (!closed_) return 0;
  double area = 0;
  for (const QoxCurveTraversal& traversal : traversals_)
    if (const auto curve = traversal.AllocZuGeCurve2d()) area += ZuGe::SweptArea(*curve);
  return area;
}

bool QoxLoop::Encloses(const QoxLoop& other) const {
  if (!closed_ || GetArea() <= other.GetArea()) return false;
  // Several points of each curve, so that a loop which crosses this one is not taken for a hole.
  constexpr int kProbesPerCurve = 8;
  bool any_inside = false;
  for (const QoxCurveTraversal& traversal : other.traversals_) {
    const auto curve = traversal.AllocZuGeCurve2d();
    for (int probe = 0; curve && probe < kProbesPerCurve; ++probe) {
      const Side side = SideOf(
          curve->evalPoint(curve->interval().at(1.0 * probe / kProbesPerCurve)), traversals_);
      if (side == Side::kOutside) return false;
      any_inside |= side == Side::kInside;
    }
  }
  return any_inside;
}

// The first curve stays first.
void QoxLoop::Reverse() {
  std::reverse(traversals_.begin() + 1, traversals_.end());
  for (QoxCurveTraversal& traversal : traversals_) traversal.reversed = !traversal.reversed;
}
