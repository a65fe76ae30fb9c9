/*
 * Collects the faces onto which a projected decal runs from its start face. The projector turns
 * each side of the frame into a large disk that stands along the sketch normal, and cuts the
 * body's edges with these disks to see where the decal passes over them. A flood fill then steps
 * from face to face over each edge that the frame crosses or encloses, provided the two faces meet
 * smoothly enough there.
 */
#include "module/features/decal/extension.h"

#include <algorithm>

#include "platform/kernel/body.h"
#include "platform/kernel/edge_geometry.h"
#include "platform/kernel/face_geometry.h"
#include "platform/kernel/measure.h"
#include "platform/kernel/proximity.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/topology.h"

namespace {

constexpr size_t kFrameSides = 4;
constexpr double kCosineOfTangent = 0.99619;  // 5 degrees
constexpr double kCosineOfGentleBend = 0.5;   // 60 degrees

// The frame, carried through the body along the sketch's normal.
class QoxDecalFrameProjector {
 public:
  QoxDecalFrameProjector(const QoxPlanarSketch& sketch, const DecalFrame& frame,
                         const ObxFACE& start)
      : to_sketch_(sketch.GetPlacement().inverse()),
        normal_(sketch.GetPlacement().axis(2)),
        frame_(frame.size() == kFrameSides ? frame : GetFrameBoundingRectangle(frame)) {
    // One box serves the whole spread, since the faces reached over edges belong to the same body
    // as the start face.
    const BBox box = obx::get_entity_box(obx::get_body(start));
    const auto in_model = [&](const ZuGePoint2d& point) {
      return sketch.GetPlacement() * ZuGePoint3d(point.x, point.y, 0);
    };
    for (const ZuGeLineSeg2d& segment : frame_) {
      // A side without length has no direction to build a wall from. An empty frame becomes a
      // rectangle of four such sides at the origin, so it gets no disks and the decal stays on its
      // start face.
      if (segment.startPoint() == segment.endPoint()) continue;
      Side side{{in_model(segment.startPoint()), in_model(segment.endPoint())}};
      // The wall holds the side and the sketch normal. For a side along (1, 0, 0) and a normal of
      // (0, 0, 1), the cross product (0, -1, 0) is the wall's normal. Sizing the disk by the
      // diagonal of the body's box makes it cover the body's whole section in that plane.
      const ZuGePlane wall(side.line.startPoint(), side.line.direction().crossProduct(normal_));
      if (obx::make_planar_disk(wall.closestPointTo(box.Center()), wall.normal(),
                                box.Diagonal().length(), *side.disk,
                                ObxScratchPartition::GetScratchPartition())
              .Succeeded())
        sides_.push_back(std::move(side));
    }
  }

  // Whether the decal runs from the face over the edge onto the other.
  bool RunsOver(const ObxEDGE& edge, const ObxFACE& face, const ObxFACE& other) const {
    std::vector<ZuGePoint3d> points = Crossings(edge);
    // An edge wholly inside the frame meets no side, yet the decal covers it, so its middle stands
    // in as the point to test.
    if (points.empty() && IsEdgeInsideFrame(edge)) points.push_back(obx::edge_mid_position(edge));
    return std::ranges::any_of(points, [&](const ZuGePoint3d& point) {
      return AreFacesSmoothForDecal(face, other, point);
    });
  }

 private:
  struct Side {
    ZuGeLineSeg3d line;
    ScopedBody disk;
  };

  std::vector<ZuGePoint3d> Crossings(const ObxEDGE& edge) const {
    std::vector<ZuGePoint3d> crossings;
    for (const Side& side : sides_) {
      for (const ZuGePoint3d& point : obx::intersect_Edge_Face(edge, obx::get_face(*side.disk))) {
        // The disk reaches far beyond its side, so a hit counts only strictly between the side's
        // ends. On a side of length 10, hits at 4 and 9 count, while those at 0 and 12 are
        // dropped.
        const double along = side.line.direction().dotProduct(point - side.line.startPoint());
        if (along > obx::get_distance_tolerance() &&
            along < side.line.length() - obx::get_distance_tolerance())
          crossings.push_back(point);
      }
    }
    return crossings;
  }

  bool IsEdgeInsideFrame(const ObxEDGE& edge) const {
    const ZuGePoint3d middle = to_sketch_ * obx::edge_mid_position(edge);
    return IsInsideFrame({middle.x, middle.y}, frame_);
  }

  bool AreFacesSmoothForDecal(const ObxFACE& face, const ObxFACE& other,
                              const ZuGePoint3d& point) const {
    const ZuGeVector3d first = obx::face_normal(face, point),
                       second = obx::face_normal(other, point);
    const double cosine = first.dotProduct(second);
    // Below 5 degrees the way the faces look does not matter. A sharper bend, up to 60 degrees,
    // passes only when both normals point to the side of the sketch normal: 45 degrees has a
    // cosine of 0.707 and passes, 90 degrees has 0 and is refused.
    if (cosine > kCosineOfTangent) return true;
    const auto faces_sketch = [&](const ZuGeVector3d& normal) {
      return normal.dotProduct(normal_) > obx::get_normal_tolerance();
    };
    return faces_sketch(first) && faces_sketch(second) && cosine >= kCosineOfGentleBend;
  }

  ZuGeMatrix3d to_sketch_;
  ZuGeVector3d normal_;
  DecalFrame frame_;
  std::vector<Side> sides_;
};

}  // namespace

// Faces that the caller has already put in the set count as visited, so the decal does not spread
// on from them.
void ExtendDecalToAdjacentFaces(const ObxFACE& start, const QoxPlanarSketch& sketch,
                                const DecalFrame& frame, std::set<ObxFACE>& faces) {
  const QoxDecalFrameProjector projector(sketch, frame, start);
  faces.insert(start);
  for (std::set<ObxFACE> pending{start}; !pending.empty();) {
    const ObxFACE face = pending.extract(pending.begin()).value();
    for (const ObxEDGE& edge : obx::get_all_edges(face)) {
      const ObxFACE other = obx::get_adjacent_face(edge, face);
      // Only accepted faces enter the set, which ends the loop on closed bodies. A face refused
      // over one edge can still be reached over another.
      if (!other || faces.contains(other) || !projector.RunsOver(edge, face, other)) continue;
      faces.insert(other);
      pending.insert(other);
    }
  }
}
