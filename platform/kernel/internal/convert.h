// Between the geometry layer's values and Open CASCADE's. Call these inside Commit or Guarded.
#pragma once

#include <Geom_Curve.hxx>
#include <gp_Dir.hxx>
#include <gp_Pnt.hxx>
#include <gp_Vec.hxx>

#include "platform/geometry/curve.h"

namespace obx::internal {

inline gp_Pnt PointOf(const ZuGePoint3d& p) { return {p.x, p.y, p.z}; }
inline gp_Vec VectorOf(const ZuGeVector3d& v) { return {v.x, v.y, v.z}; }
inline gp_Dir DirectionOf(const ZuGeVector3d& v) { return {v.x, v.y, v.z}; }
inline ZuGePoint3d PointFrom(const gp_Pnt& p) { return {p.X(), p.Y(), p.Z()}; }
inline ZuGeVector3d VectorFrom(const gp_Vec& v) { return {v.X(), v.Y(), v.Z()}; }

// A curve of the same kind, and the parameters between which it is the bounded curve given.
struct BoundedCurve {
  Handle(Geom_Curve) curve;
  ZuGeInterval range;
};
BoundedCurve CurveOf(const ZuGeCurve3d& curve);

}  // namespace obx::internal
