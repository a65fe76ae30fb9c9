// Unrolling planes, cylinders and cones.
//
// A plane's parameters are lengths along its axes. On a cylinder or cone the second is the angle
// about the axis, and the first runs along it, scaled so that an angle between directions in
// parameter space is the true angle on the surface.
#pragma once

#include <optional>

#include "platform/geometry/point2d.h"
#include "platform/kernel/face_geometry.h"

// The surface of a face that can be unrolled.
class ObxDevelopable {
 public:
  static std::optional<ObxDevelopable> Of(const ObxFACE& face);

  bool IsPlane() const { return !cone_; }
  // With the normal of the surface, which may be opposite to the face's.
  const ZuGePlane& Plane() const { return plane_; }
  const std::optional<ObxConeDef>& Cone() const { return cone_; }
  bool IsFaceReversed() const { return is_face_reversed_; }
  // Whether the second parameter runs to the left of the first, seen against the face's normal.
  bool IsRightHanded() const { return IsPlane() != is_face_reversed_; }

  ZuGePoint3d Eval(const ZuGePoint2d& uv) const;
  ZuGeVector3d EvalDirection(const ZuGeVector2d& direction, const ZuGePoint2d& uv) const;
  // Of the nearest point of the surface; the angle is in (-pi, pi].
  ZuGePoint2d ParamOf(const ZuGePoint3d& point) const;
  // The unit direction in which the parameters change as one moves along `direction`.
  ZuGeVector2d ParamDirectionOf(const ZuGeVector3d& direction, const ZuGePoint2d& uv) const;
  // The length on the surface of a small step of 1 in the parameters.
  double ScaleAt(const ZuGePoint2d& uv) const;

 private:
  ObxDevelopable() = default;
  ZuGeVector3d Radial(double angle) const;
  ZuGeVector3d Generator(double angle) const;

  ZuGePlane plane_;
  std::optional<ObxConeDef> cone_;
  bool is_face_reversed_ = false;
};

// Where a sketch is pinned to a surface.
struct ObxFlatPlacement {
  ZuGePoint2d sketch_point;
  ZuGePoint2d face_point;       // parameters
  ZuGeVector2d face_direction;  // of the sketch's x axis, in parameter space
};

// Lays a sketch on a surface without stretching it. Angles run on beyond one turn.
class ObxFlatMap {
 public:
  // Which way the sketch's normal points.
  enum class Facing { kWithFace, kAgainstFace };

  // Nothing for a face that cannot be unrolled, or a placement without a direction.
  static std::optional<ObxFlatMap> Create(const ObxFACE& face, const ObxFlatPlacement& placement,
                                          Facing facing = Facing::kWithFace);

  const ObxDevelopable& Surface() const { return surface_; }
  const ObxFlatPlacement& Placement() const { return placement_; }
  ZuGePoint2d ToFace(const ZuGePoint2d& sketch_point) const;
  ZuGePoint2d ToSketch(const ZuGePoint2d& uv) const;

 private:
  ObxFlatMap(const ObxDevelopable& surface, const ObxFlatPlacement& placement, bool mirrors)
      : surface_(surface), placement_(placement), mirrors_(mirrors) {}
  double Sine() const { return surface_.Cone() ? surface_.Cone()->sine : 0; }

  ObxDevelopable surface_;
  ObxFlatPlacement placement_;
  bool mirrors_;
};
