/*
 * Builds solids, wires and flat sheets from plain numbers. Each maker hands CommitNew a callable
 * that checks its sizes first and then returns the shape; input that does not pass leaves the
 * callable as a thrown Refusal. Polylines and polygons share one wire builder, which adds the
 * closing edge itself.
 */
#include "platform/kernel/construct.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <BRepPrimAPI_MakeCone.hxx>
#include <BRepPrimAPI_MakeCylinder.hxx>
#include <BRepPrimAPI_MakeSphere.hxx>
#include <BRepPrimAPI_MakeTorus.hxx>
#include <Precision.hxx>
#include <algorithm>
#include <gp_Pln.hxx>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/internal/convert.h"

namespace obx {
namespace {

using namespace internal;

// Written as a negated comparison so that NaN is refused too, along with zero, negative and tiny
// sizes.
void RequireSize(double size) {
  if (!(size > Precision::Confusion())) throw Refusal{WyxResult(kInvalidResult, kKernelSource)};
}

// Close() adds the edge back to the first point, so a closed list must not repeat that point at
// its end.
TopoDS_Wire WireThrough(const std::vector<ZuGePoint3d>& points, bool closed) {
  BRepBuilderAPI_MakePolygon polygon;
  for (const ZuGePoint3d& point : points) polygon.Add(PointOf(point));
  if (closed) polygon.Close();
  return polygon.Wire();
}

}  // namespace

WyxResult make_bbox_body(const BBox& box, ObxBODY& body, const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    // An inverted box has a negative extent and is refused like a flat one.
    for (int axis = 0; axis < 3; ++axis) RequireSize(box.max[axis] - box.min[axis]);
    return BRepPrimAPI_MakeBox(PointOf(box.min), PointOf(box.max)).Shape();
  });
}

WyxResult make_cylinder(const ZuGePoint3d& base, const ZuGeVector3d& height, double radius,
                        ObxBODY& body, const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    RequireSize(radius);
    // Any perpendicular would give the same cylinder; this one fixes where its seam lies.
    const gp_Ax2 axes(PointOf(base), DirectionOf(height), DirectionOf(height.perpVector()));
    return BRepPrimAPI_MakeCylinder(axes, radius, height.length()).Shape();
  });
}

WyxResult make_sphere(const ZuGePoint3d& center, double radius, ObxBODY& body,
                      const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    RequireSize(radius);
    return BRepPrimAPI_MakeSphere(PointOf(center), radius).Shape();
  });
}

WyxResult make_cone(const ZuGePoint3d& base, const ZuGeVector3d& height, double base_radius,
                    double top_radius, ObxBODY& body, const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    // One radius may be 0, so only the larger is checked: 5 and 0 pass and give a pointed cone.
    RequireSize(std::max(base_radius, top_radius));
    const gp_Ax2 axes(PointOf(base), DirectionOf(height), DirectionOf(height.perpVector()));
    return BRepPrimAPI_MakeCone(axes, base_radius, top_radius, height.length()).Shape();
  });
}

WyxResult make_torus(const ZuGePoint3d& center, const ZuGeVector3d& axis, double major_radius,
                     double minor_radius, ObxBODY& body, const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    RequireSize(minor_radius);
    const gp_Ax2 axes(PointOf(center), DirectionOf(axis), DirectionOf(axis.perpVector()));
    return BRepPrimAPI_MakeTorus(axes, major_radius, minor_radius).Shape();
  });
}

WyxResult make_polyline(const std::vector<ZuGePoint3d>& points, ObxBODY& body,
                        const ObxPartition& partition) {
  // Two equal points do not count as a closed wire, since there is no loop to close.
  const bool closed = points.size() > 2 && points.front() == points.back();
  return CommitNew(partition, body, [&] {
    // Subtracting the flag drops the repeated last point: A, B, C, A becomes A, B, C, and the wire
    // builder adds the edge from C to A.
    return WireThrough({points.begin(), points.end() - closed}, closed);
  });
}

WyxResult make_polygon(const std::vector<ZuGePoint3d>& corners, ObxBODY& body,
                       const ObxPartition& partition) {
  return CommitNew(partition, body, [&] {
    ZuGeVector3d normal;
    // Sums the cross products of a fan of triangles from the first corner, which gives a normal
    // twice as long as the polygon's area. A unit square adds (0, 0, 1) twice, for a length of 2.
    // Triangles that turn the other way at a concave corner subtract, so the direction still
    // holds.
    for (size_t i = 2; i < corners.size(); ++i)
      normal += (corners[i - 1] - corners[0]).crossProduct(corners[i] - corners[0]);
    // Fewer than three corners, or corners in one line, leave no normal. Refusing them here comes
    // before corners[0] and the direction are used.
    RequireSize(normal.length());
    const gp_Pln plane(PointOf(corners[0]), DirectionOf(normal));
    // The plane passes through the first corner; another that lies off it would leave the wire
    // outside the face's surface.
    for (const ZuGePoint3d& corner : corners)
      if (!plane.Contains(PointOf(corner), Precision::Confusion()))
        throw Refusal{WyxResult(kInvalidResult, kKernelSource)};
    return BRepBuilderAPI_MakeFace(plane, WireThrough(corners, /*closed=*/true)).Shape();
  });
}

}  // namespace obx
