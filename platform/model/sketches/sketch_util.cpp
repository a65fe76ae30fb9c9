/*
 * Creates sketches and work geometry in a fragment and draws simple figures into sketches. The
 * creating functions go through NewInBrowser, which picks the way a node reaches the browser. The
 * figures go through PointAt, which reuses a point at an equal position, so neighbouring lines
 * meet in one shared point instead of two coincident ones.
 */
#include "platform/model/sketches/sketch_util.h"

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/states/transform.h"

namespace {

// The fragment is passed twice: to Zmo::New itself and as the first argument of the node's
// constructor. If the fragment's container is a part, the part inserts the node; otherwise the
// node is made visible directly.
template <class T, class... Arguments>
ZmoRef<T> NewInBrowser(const ZmoRef<QoxFragment>& fragment, Arguments&&... arguments) {
  const auto node = Zmo::New<T>(fragment, fragment, std::forward<Arguments>(arguments)...);
  if (const auto part = ZmoCast<QoxPart>(fragment->GetContainer())) {
    part->Insert(node);
  } else {
    QoxBrowserUtil::MakeBrowserVisible(node);
  }
  return node;
}

template <class T, class... Arguments>
ZmoRef<T> NewWorkFeature(const ZmoRef<QoxFragment>& fragment, const Arguments&... arguments) {
  const auto geometry = NewInBrowser<T>(fragment, arguments...);
  geometry->SetFlag(QoxGeomFlag::kWorkFeature);
  return geometry;
}

ZmoRef<QoxTransform> NewPlacement(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane) {
  return Zmo::New<QoxTransform>(fragment, fragment, ZuGeMatrix3d::planeToWorld(plane));
}

// Makes one line fewer than there are corners, and none for fewer than two. Five corners of which
// the last repeats the first give four lines on four points, since PointAt finds the first point
// again.
template <class Line, class Sketch, class Position>
std::vector<ZmoRef<Line>> AddChain(const ZmoRef<Sketch>& sketch,
                                   const std::vector<Position>& corners) {
  std::vector<ZmoRef<Line>> lines;
  for (size_t i = 1; i < corners.size(); ++i) {
    // Fetched in a statement of its own because C++ does not fix the order in which arguments are
    // evaluated; this way the start point is created before the end point.
    const auto start = QoxSketchUtil::PointAt(sketch, corners[i - 1]);
    lines.push_back(
        sketch->template NewGeometry<Line>(start, QoxSketchUtil::PointAt(sketch, corners[i])));
  }
  return lines;
}

}  // namespace

namespace QoxSketchUtil {

ZmoRef<QoxPlanarSketch> NewSketch(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane) {
  return NewInBrowser<QoxPlanarSketch>(fragment, NewPlacement(fragment, plane));
}

ZmoRef<QoxAssemblySketch> NewAssemblySketch(const ZmoRef<QoxFragment>& fragment,
                                            const ZuGePlane& plane) {
  // Just the assembly sketch goes into the browser; the planar sketch inside it is made without an
  // entry.
  return NewInBrowser<QoxAssemblySketch>(
      fragment, Zmo::New<QoxPlanarSketch>(fragment, fragment, NewPlacement(fragment, plane)));
}

ZmoRef<QoxSketch3d> NewSketch3d(const ZmoRef<QoxFragment>& fragment) {
  return NewInBrowser<QoxSketch3d>(fragment);
}

ZmoRef<QoxPlane> NewWorkPlane(const ZmoRef<QoxFragment>& fragment, const ZuGePlane& plane) {
  return NewWorkFeature<QoxPlane>(fragment, plane);
}

ZmoRef<QoxLine3> NewWorkAxis(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& root,
                             const ZuGeVector3d& direction) {
  return NewWorkFeature<QoxLine3>(fragment, root, direction);
}

ZmoRef<QoxPoint3> NewWorkPoint(const ZmoRef<QoxFragment>& fragment, const ZuGePoint3d& point) {
  return NewWorkFeature<QoxPoint3>(fragment, point);
}

ZmoRef<QoxPoint2> PointAt(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& position) {
  // A linear search with the equality of ZuGePoint2d. Drawing a long chain searches again for
  // every corner, so the time grows with the square of the number of points.
  for (const auto& point : sketch->GetGeometriesOf<QoxPoint2>())
    if (point.Peek()->GetPosition() == position) return point;
  return sketch->NewGeometry<QoxPoint2>(position);
}

ZmoRef<QoxPoint3> PointAt(const ZmoRef<QoxSketch3d>& sketch, const ZuGePoint3d& position) {
  for (const auto& point : sketch->GetGeometriesOf<QoxPoint3>())
    if (point.Peek()->GetPoint() == position) return point;
  return sketch->NewGeometry<QoxPoint3>(position);
}

std::vector<ZmoRef<QoxLine2>> AddLines(const ZmoRef<QoxPlanarSketch>& sketch,
                                       const std::vector<ZuGePoint2d>& corners) {
  return AddChain<QoxLine2>(sketch, corners);
}

std::vector<ZmoRef<QoxLine3>> AddLines(const ZmoRef<QoxSketch3d>& sketch,
                                       const std::vector<ZuGePoint3d>& corners) {
  return AddChain<QoxLine3>(sketch, corners);
}

std::vector<ZmoRef<QoxLine2>> AddRectangle(const ZmoRef<QoxPlanarSketch>& sketch,
                                           const ZuGePoint2d& low, const ZuGePoint2d& high) {
  // From (0, 0) to (4, 2) the lines are bottom, right, top and left, in that order. If just one
  // coordinate of low exceeds that of high, the order turns clockwise.
  return AddLines(sketch, {low, {high.x, low.y}, high, {low.x, high.y}, low});
}

ZmoRef<QoxArc2> AddCircle(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& center,
                          double radius) {
  return sketch->NewGeometry<QoxArc2>(PointAt(sketch, center), radius);
}

ZmoRef<QoxArc2> AddArc(const ZmoRef<QoxPlanarSketch>& sketch, const ZuGePoint2d& center,
                       const ZuGePoint2d& start, const ZuGePoint2d& end) {
  // A braced list is evaluated from left to right, so new points are created in the order centre,
  // start, end.
  const std::array points{PointAt(sketch, center), PointAt(sketch, start), PointAt(sketch, end)};
  return sketch->NewGeometry<QoxArc2>(points[0], points[1], points[2]);
}

}  // namespace QoxSketchUtil

bool QoxSketchUtil3d::HasSketchedGeometry(const ZmoRef<QoxSketch3d>& sketch) {
  // A null or empty sketch gives false.
  return sketch && std::ranges::any_of(sketch->GetGeometries(), [](const auto& geometry) {
           return !geometry->IsGeomFlagOn(QoxGeomFlag::kNotSketched);
         });
}

std::array<ZuGePoint3d, 4> QoxSketchUtil3d::ProjectBBoxToPlane(const BBox& box,
                                                               const ZuGePlane& plane) {
  // The box is measured in the plane's own coordinates and its z range is dropped. On a plane
  // along the world's x and y axes, a box from (0, 0, 0) to (2, 3, 5) gives (0, 0), (2, 0), (0, 3)
  // and (2, 3).
  const auto [low, high] = box.TransformBy(ZuGeMatrix3d::planeToWorld(plane).inverse());
  return {plane.evalPoint({low.x, low.y}), plane.evalPoint({high.x, low.y}),
          plane.evalPoint({low.x, high.y}), plane.evalPoint({high.x, high.y})};
}
