// Sketches, profiles and extrusions for tests, in a line each. For single curves and for work
// geometry, use QoxSketchUtil directly. Nothing here recomputes.
#pragma once

#include "platform/model/core/fragment.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/extrusion.h"
#include "platform/model/profiles/profile.h"
#include "platform/model/sketches/sketch_util.h"

namespace sketches {

using Sketch = ZmoRef<QoxPlanarSketch>;

// Parallel to XY.
inline Sketch SketchAt(const ZmoRef<QoxComponent>& part, double z = 0) {
  return QoxSketchUtil::NewSketch(part->GetFragment(), {{0, 0, z}, ZuGeVector3d::kZAxis});
}

inline Sketch Polygon(const ZmoRef<QoxComponent>& part, std::vector<ZuGePoint2d> corners,
                      const ZuGePlane& plane = {}) {
  const Sketch sketch = QoxSketchUtil::NewSketch(part->GetFragment(), plane);
  // Repeating the first corner brings the chain of lines back to its start, so three corners
  // become four points. The list must not be empty, since front() needs an element. It is the
  // function's own copy, so the caller's corners stay as they were.
  corners.push_back(corners.front());
  QoxSketchUtil::AddLines(sketch, corners);
  return sketch;
}

inline Sketch Rectangle(const ZmoRef<QoxComponent>& part, ZuGePoint2d low, ZuGePoint2d high,
                        const ZuGePlane& plane = {}) {
  // With low (0, 0) and high (4, 2) the corners run (0, 0), (4, 0), (4, 2), (0, 2),
  // counter-clockwise.
  return Polygon(part, {low, {high.x, low.y}, high, {low.x, high.y}}, plane);
}

inline Sketch Circle(const ZmoRef<QoxComponent>& part, ZuGePoint2d center, double radius,
                     const ZuGePlane& plane = {}) {
  const Sketch sketch = QoxSketchUtil::NewSketch(part->GetFragment(), plane);
  QoxSketchUtil::AddCircle(sketch, center, radius);
  return sketch;
}

// The wires of a new profile of all the sketch's closed loops, and of a new path along its curves.
inline ZmoRef<QoxWireSet> ProfileOf(const Sketch& sketch) {
  return QoxProfileUtil::NewProfile(sketch)->GetWireSet();
}
inline ZmoRef<QoxWireSet> PathOf(const Sketch& sketch) {
  return QoxProfileUtil::NewPath(sketch)->GetWireSet();
}

// The part comes from the sketch itself, so the sketch must lie in a QoxPart, although the
// functions that draw sketches take any component. Each call makes a profile of its own, even for
// the same sketch.
inline ZmoRef<QoxFeature> Extrude(const Sketch& sketch, double distance,
                                  const QoxExtrusion::Options& options = {}) {
  return QoxExtrusion::Add(ZmoCast<QoxPart>(sketch->GetFragment()->GetContainer()),
                           ProfileOf(sketch), distance, options);
}

inline ZmoRef<QoxFeature> ExtrudeBox(const ZmoRef<QoxPart>& part, ZuGePoint3d low, ZuGePoint3d high,
                                     const QoxExtrusion::Options& options = {}) {
  const ZuGePlane base({0, 0, low.z}, ZuGeVector3d::kZAxis);
  // The base plane has its origin at x = y = 0, so the corners go in unshifted. From (1, 1, 2) to
  // (4, 3, 7), a 3 x 2 rectangle at z = 2 is extruded by 5.
  return Extrude(Rectangle(part, {low.x, low.y}, {high.x, high.y}, base), high.z - low.z, options);
}

// Along z.
inline ZmoRef<QoxFeature> ExtrudeCylinder(const ZmoRef<QoxPart>& part, ZuGePoint3d base,
                                          double radius, double height,
                                          const QoxExtrusion::Options& options = {}) {
  // The circle is centred on the sketch's origin; the plane, whose origin is the base point, puts
  // it in place.
  return Extrude(Circle(part, {}, radius, {base, ZuGeVector3d::kZAxis}), height, options);
}

}  // namespace sketches
