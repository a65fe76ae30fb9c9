#include "platform/kernel/face_geometry.h"

#include <BRepAdaptor_Surface.hxx>

#include "platform/kernel/internal/shape_access.h"

namespace obx {
namespace {

bool LiesOn(const ObxFACE& face, GeomAbs_SurfaceType type) {
  constexpr bool kTrimmed = false;
  return face && BRepAdaptor_Surface(internal::ShapeOf(face), kTrimmed).GetType() == type;
}

}  // namespace

bool is_PlanarFace(const ObxFACE& face) { return LiesOn(face, GeomAbs_Plane); }

bool is_CylindricalFace(const ObxFACE& face) { return LiesOn(face, GeomAbs_Cylinder); }

}  // namespace obx
