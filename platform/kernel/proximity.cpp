/*
 * Answers nearest-point, containment and intersection questions about entities. The containment
 * tests for faces and the search for a face at a point rest on the nearest-point search, comparing
 * the distance found with one shared tolerance. Only face_point_distance returns a result code;
 * the others answer with an empty value or kUnknown when they find nothing or cannot tell.
 */
#include "platform/kernel/proximity.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepClass3d_SolidClassifier.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <IntCurvesFace_Intersector.hxx>
#include <Precision.hxx>
#include <TopExp_Explorer.hxx>
#include <algorithm>
#include <gp_Lin.hxx>
#include <gp_Pln.hxx>

#include "platform/kernel/errors.h"
#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/internal/shape_table.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// The ray test does not use this: its caller passes a tolerance.
constexpr double kTolerance = get_distance_tolerance();

// The entity without the material inside its solids.
TopoDS_Shape SkinOf(const ObxENTITY& entity) {
  // Measured against a solid, a point within it would be at distance zero and so its own nearest
  // point. Against the faces it is led to the skin. An entity without faces, such as an edge,
  // stands for itself.
  std::vector<TopoDS_Shape> faces;
  for (const ObxFACE& face : get_all_faces(entity)) faces.push_back(ShapeOf(face));
  return faces.empty() ? ShapeOf(entity) : CompoundOf(faces);
}

// The target comes as a callable so that it is built inside Survives, and only for an entity that
// is not null. Of several equally near points the first solution is taken.
template <typename MakeTarget>
std::optional<ZuGePoint3d> NearestTo(const ObxENTITY& entity, MakeTarget make_target) {
  std::optional<ZuGePoint3d> nearest;
  if (entity)
    Survives([&] {
      const BRepExtrema_DistShapeShape search(SkinOf(entity), make_target());
      if (search.IsDone() && search.NbSolution() > 0) nearest = PointFrom(search.PointOnShape1(1));
    });
  return nearest;
}

ObxContainment ContainmentOf(TopAbs_State state) {
  switch (state) {
    case TopAbs_IN:
      return ObxContainment::kInside;
    case TopAbs_ON:
      return ObxContainment::kBoundary;
    case TopAbs_OUT:
      return ObxContainment::kOutside;
    default:
      return ObxContainment::kUnknown;
  }
}

}  // namespace

std::optional<ZuGePoint3d> find_nearest_point_on_entity(const ObxENTITY& entity,
                                                        const ZuGePoint3d& point) {
  return NearestTo(entity, [&] { return BRepBuilderAPI_MakeVertex(PointOf(point)).Vertex(); });
}

std::optional<ZuGePoint3d> get_entity_extrema(const ObxENTITY& entity,
                                              const ZuGeVector3d& direction) {
  const BBox box = get_entity_box(entity);
  // No point of the box lies further from its centre than half the diagonal, so a plane at this
  // distance clears it. A 3 by 4 by 0 box has diagonal 5 and reach 6: its corners are 2.5 from the
  // centre, at least 3.5 short of the plane. The 1 keeps the reach positive for a single point.
  const double reach = box.Diagonal().length() + 1;
  return NearestTo(entity, [&] {
    const gp_Pln beyond(PointOf(box.Center() + direction.normal() * reach), DirectionOf(direction));
    // Wide enough to cover the box's projection, so distances are measured square to the plane and
    // the nearest point is the one furthest along the direction.
    return BRepBuilderAPI_MakeFace(beyond, -reach, reach, -reach, reach).Face();
  });
}

WyxResult face_point_distance(const ObxFACE& face, const ZuGePoint3d& point, ZuGePoint3d& nearest,
                              double& distance, bool whole_surface) {
  if (!face) return WyxResult(kNullEntity, kKernelSource);
  return Guarded([&]() -> WyxResult {
    std::optional<ZuGePoint3d> found;
    if (whole_surface) {
      // Ignores the face's trimming, so the point found may lie outside its edges.
      GeomAPI_ProjectPointOnSurf projection(PointOf(point), BRep_Tool::Surface(ShapeOf(face)));
      if (projection.NbPoints() > 0) found = PointFrom(projection.NearestPoint());
    } else {
      found = find_nearest_point_on_entity(face, point);
    }
    // Returns before the outputs are written, so they keep their old values.
    if (!found) return WyxResult(kNoNearestPoint, kKernelSource);
    nearest = *found;
    distance = found->distanceTo(point);
    return {};
  });
}

ObxContainment point_in_face(const ZuGePoint3d& point, const ObxFACE& face) {
  if (!face) return ObxContainment::kUnknown;
  return GuardedOr(ObxContainment::kUnknown, [&] {
    const auto nearest = find_nearest_point_on_entity(face, point);
    if (!nearest || nearest->distanceTo(point) > kTolerance) return ObxContainment::kOutside;
    // Checked after the distance to the face, since a point on an edge is on the face too. Where
    // the search on an edge finds nothing, value() throws, so the point is not taken for an inside
    // one.
    for (const ObxEDGE& edge : get_all_edges(face))
      if (find_nearest_point_on_entity(edge, point).value().distanceTo(point) <= kTolerance)
        return ObxContainment::kBoundary;
    return ObxContainment::kInside;
  });
}

ObxContainment point_in_body(const ZuGePoint3d& point, const ObxBODY& body) {
  if (!body) return ObxContainment::kUnknown;
  return GuardedOr(ObxContainment::kUnknown, [&] {
    for (TopExp_Explorer solid(ShapeOf(body), TopAbs_SOLID); solid.More(); solid.Next()) {
      const TopAbs_State state =
          BRepClass3d_SolidClassifier(solid.Current(), PointOf(point), kTolerance).State();
      // The first solid that does not put the point outside decides, even if its answer is
      // unknown.
      if (state != TopAbs_OUT) return ContainmentOf(state);
    }
    // A sheet encloses nothing, so a point on it can only be on the boundary.
    const bool is_on_sheet = has_sheet_lumps(body) && find_face_at_point(body, point);
    return is_on_sheet ? ObxContainment::kBoundary : ObxContainment::kOutside;
  });
}

// A point on an edge shared by several faces gets the first of them in the order of get_all_faces.
ObxFACE find_face_at_point(const ObxENTITY& entity, const ZuGePoint3d& point) {
  for (const ObxFACE& face : get_all_faces(entity)) {
    const auto nearest = find_nearest_point_on_entity(face, point);
    if (nearest && nearest->distanceTo(point) <= kTolerance) return face;
  }
  return {};
}

std::vector<ObxRayHit> ray_test_entity(const ObxENTITY& entity, const ZuGePoint3d& origin,
                                       const ZuGeVector3d& direction, double tolerance) {
  std::vector<ObxRayHit> hits;
  for (const ObxFACE& face : get_all_faces(entity))
    Survives([&] {
      IntCurvesFace_Intersector intersector(ShapeOf(face), tolerance);
      // Starts one tolerance behind the origin so that a face passing through the origin is still
      // hit. Such a hit can have a slightly negative distance.
      intersector.Perform(gp_Lin(PointOf(origin), DirectionOf(direction)), -tolerance,
                          Precision::Infinite());
      for (int i = 1; i <= intersector.NbPnt(); ++i)
        hits.push_back({face, PointFrom(intersector.Pnt(i)), intersector.WParameter(i)});
    });
  // Hits at equal distances stay in face order.
  std::ranges::stable_sort(hits, {}, &ObxRayHit::distance);
  return hits;
}

std::vector<ZuGePoint3d> intersect_Edge_Face(const ObxEDGE& edge, const ObxFACE& face) {
  std::vector<ZuGePoint3d> points;
  if (edge && face)
    Survives([&] {
      const Handle(BRepAdaptor_Curve) curve = new BRepAdaptor_Curve(ShapeOf(edge));
      IntCurvesFace_Intersector intersector(ShapeOf(face), kTolerance);
      // Limited to the edge's own parameter range, so crossings on the curve beyond its ends do
      // not count.
      intersector.Perform(curve, curve->FirstParameter(), curve->LastParameter());
      for (int i = 1; i <= intersector.NbPnt(); ++i) {
        const ZuGePoint3d point = PointFrom(intersector.Pnt(i));
        if (std::ranges::count(points, point) == 0) points.push_back(point);
      }
    });
  return points;
}

}  // namespace obx
