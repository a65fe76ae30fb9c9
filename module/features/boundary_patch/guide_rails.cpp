/*
 * Translates the guides of a 3-D patch into kernel points, edges and vertices and appends them to
 * the filling. A node that is gone or of an unexpected type is skipped, except among the curves,
 * where AddCurve turns a wrong type into a failure. Wire bodies built before such a failure are
 * already in `made`, so the caller has them to delete then too.
 */
#include "module/features/boundary_patch/guide_rails.h"

#include "platform/kernel/patch.h"
#include "platform/kernel/wire.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/geometry/point3.h"
#include "platform/model/sketches/point2.h"

namespace {

// A node that lost its target is passed over; one that gives no curve cannot be a guide.
WyxResult AddCurve(const ObxPartition& partition, const ZmoRef<QoxNode>& node,
                   const ZmoRef<QoxGeometry>& geometry, ObxFilling& filling,
                   std::vector<ObxBODY>& made) {
  if (!node) return {};
  // A live node that is no QoxGeometry arrives with a null geometry and fails just like a geometry
  // without a curve.
  const std::unique_ptr<ZuGeCurve3d> curve = geometry ? geometry->AllocZuGeCurve3d() : nullptr;
  if (!curve) return WyxResult(obx::kGuideNotHonoured, "Main/BoundaryPatch3d");
  ObxBODY body;
  std::vector<ObxEDGE> edges;
  const WyxResult built = obx::build_wire({curve.get()}, body, partition, &edges);
  if (!built.Succeeded()) return built;
  // The edges added below belong to this body, so it has to outlive the use of the filling.
  made.push_back(body);
  for (const ObxEDGE& edge : edges) filling.guide_edges.push_back(edge);
  return {};
}

}  // namespace

WyxResult CollectGuideRails(const ObxPartition& partition, const QoxGuideRailSet& guides,
                            ObxFilling& filling, std::vector<ObxBODY>& made) {
  const QoxGuideRailSet::Guides& rails = guides.GetGuides();
  for (const auto& node : rails.sketch_points)
    if (const auto point = ZmoCast<QoxPoint2>(node))
      filling.guide_points.push_back(point->GetPosition3d());
  for (const auto& node : rails.points)
    if (const auto point = ZmoCast<QoxPoint3>(node))
      filling.guide_points.push_back(point->GetPoint());
  // The first failure ends the collection, leaving the filling partly filled and without the edges
  // and vertices below.
  for (const QoxNodes* curves : {&rails.curves, &rails.geometry3})
    for (const auto& node : *curves)
      if (const WyxResult added =
              AddCurve(partition, node, ZmoCast<QoxGeometry>(node), filling, made);
          !added.Succeeded())
        return added;
  for (const auto& node : rails.edges)
    if (const auto edge = ZmoCast<QoxMatchedEdge>(node))
      for (const ObxEDGE& kernel_edge : edge->GetEdge()) filling.guide_edges.push_back(kernel_edge);
  // An id may match several entities; those that do not convert to a vertex are left out.
  for (const auto& node : rails.vertices)
    if (const auto vertex = ZmoCast<QoxMatchedEntity>(node))
      if (const auto id = vertex->GetBrepId())
        for (const ObxENTITY& entity : id->Match())
          if (const ObxVERTEX kernel_vertex(entity); kernel_vertex)
            filling.guide_vertices.push_back(kernel_vertex);
  return {};
}
