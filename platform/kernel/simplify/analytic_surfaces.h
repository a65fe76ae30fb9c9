// What the rebuilding of faces and of edges on analytic geometry share: which surfaces are
// analytic, and where a point lies on one.
#pragma once

#include <GeomAbs_SurfaceType.hxx>
#include <GeomAdaptor_Surface.hxx>
#include <gp_Pnt.hxx>
#include <gp_Pnt2d.hxx>

namespace obx::internal {

// A plane, cylinder, cone, sphere or torus.
bool IsAnalytic(GeomAbs_SurfaceType type);

// The parameters of the nearest point of an analytic `surface` to `point`, for points near it.
gp_Pnt2d ParametersOn(const GeomAdaptor_Surface& surface, const gp_Pnt& point);

}  // namespace obx::internal
