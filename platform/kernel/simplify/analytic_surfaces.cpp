/*
 * Sorts out the analytic surface types and turns points into (u, v) by ElSLib's closed formulas,
 * without iteration or shared state.
 */
#include "platform/kernel/simplify/analytic_surfaces.h"

#include <ElSLib.hxx>

namespace obx::internal {

bool IsAnalytic(GeomAbs_SurfaceType type) {
  return type == GeomAbs_Plane || type == GeomAbs_Cylinder || type == GeomAbs_Cone ||
         type == GeomAbs_Sphere || type == GeomAbs_Torus;
}

gp_Pnt2d ParametersOn(const GeomAdaptor_Surface& surface, const gp_Pnt& point) {
  double u = 0, v = 0;
  switch (surface.GetType()) {
    case GeomAbs_Plane:
      ElSLib::Parameters(surface.Plane(), point, u, v);
      break;
    case GeomAbs_Cylinder:
      ElSLib::Parameters(surface.Cylinder(), point, u, v);
      break;
    case GeomAbs_Cone:
      ElSLib::Parameters(surface.Cone(), point, u, v);
      break;
    case GeomAbs_Sphere:
      ElSLib::Parameters(surface.Sphere(), point, u, v);
      break;
    // Only a torus may arrive here: for a type that IsAnalytic refuses, Torus() throws.
    default:
      ElSLib::Parameters(surface.Torus(), point, u, v);
      break;
  }
  // Angles stay within one turn, so neighbouring points across a seam differ by nearly 2π in u.
  return {u, v};
}

}  // namespace obx::internal
