/*
 * Classifies the geometry under a live face or edge by asking the modelling library's adaptor for
 * its type and mapping that to the kernel's own enum. A null handle or an entity without geometry
 * yields an empty result, which is also the fallback given to GuardedOr.
 */
#include "platform/kernel/entity_geometry.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>

#include "platform/kernel/internal/shape_access.h"

namespace obx {
namespace {

using namespace internal;

ObxSurfaceType SurfaceTypeOf(GeomAbs_SurfaceType type) {
  switch (type) {
    case GeomAbs_Plane:
      return ObxSurfaceType::kPlane;
    case GeomAbs_Cylinder:
      return ObxSurfaceType::kCylinder;
    case GeomAbs_Cone:
      return ObxSurfaceType::kCone;
    case GeomAbs_Sphere:
      return ObxSurfaceType::kSphere;
    case GeomAbs_Torus:
      return ObxSurfaceType::kTorus;
    case GeomAbs_BezierSurface:
    case GeomAbs_BSplineSurface:
      return ObxSurfaceType::kSpline;
    // Offset surfaces and surfaces of extrusion or revolution end up here.
    default:
      return ObxSurfaceType::kOther;
  }
}

ObxCurveType CurveTypeOf(GeomAbs_CurveType type) {
  switch (type) {
    case GeomAbs_Line:
      return ObxCurveType::kLine;
    case GeomAbs_Circle:
      return ObxCurveType::kCircle;
    case GeomAbs_Ellipse:
      return ObxCurveType::kEllipse;
    case GeomAbs_BezierCurve:
    case GeomAbs_BSplineCurve:
      return ObxCurveType::kSpline;
    default:
      return ObxCurveType::kOther;
  }
}

}  // namespace

ObxSURFACE get_geometry(const ObxFACE& face) {
  if (!face) return {};
  return GuardedOr(ObxSURFACE(), [&] {
    const TopoDS_Face shape = ShapeOf(face);
    // A face may carry a triangulation alone, and the adaptor needs a surface to read a type from.
    if (BRep_Tool::Surface(shape).IsNull()) return ObxSURFACE();
    // The false spares the adaptor from working out the face's parameter bounds, which are not
    // needed for the type.
    return ObxSURFACE(face, SurfaceTypeOf(BRepAdaptor_Surface(shape, false).GetType()));
  });
}

ObxCURVE get_geometry(const ObxEDGE& edge) {
  if (!edge) return {};
  return GuardedOr(ObxCURVE(), [&] {
    const TopoDS_Edge shape = ShapeOf(edge);
    if (!BRep_Tool::IsGeometric(shape)) return ObxCURVE();
    return ObxCURVE(edge, CurveTypeOf(BRepAdaptor_Curve(shape).GetType()));
  });
}

}  // namespace obx
