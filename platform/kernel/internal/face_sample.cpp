/*
 * Evaluates a face's surface at given parameters and turns the normal to the side that the face's
 * orientation shows. SampleInside first has Open CASCADE pick a point within the face, then hands
 * its parameters to SampleAt.
 */
#include "platform/kernel/internal/face_sample.h"

#include <BOPTools_AlgoTools3D.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <IntTools_Context.hxx>
#include <Precision.hxx>
#include <ShapeAnalysis_Surface.hxx>

namespace obx::internal {
namespace {

gp_Vec SurfaceNormal(const BRepAdaptor_Surface& surface, const gp_Pnt2d& uv) {
  gp_Pnt point;
  gp_Vec along_u, along_v;
  surface.D1(uv.X(), uv.Y(), point, along_u, along_v);
  // A sphere has a normal at its poles, though its parameters degenerate there.
  if (surface.GetType() == GeomAbs_Sphere) {
    const gp_Sphere sphere = surface.Sphere();
    // A left-handed sphere has its natural normal pointing to the centre, hence the sign.
    return gp_Vec(sphere.Location(), point).Normalized() * (sphere.Direct() ? 1 : -1);
  }
  // Where the derivatives vanish or run parallel, as at a cone's apex, normalizing would raise an
  // exception, so a zero vector stands for no normal.
  const gp_Vec normal = along_u.Crossed(along_v);
  return normal.Magnitude() > Precision::SquareConfusion() ? normal.Normalized() : gp_Vec();
}

}  // namespace

FaceSample SampleAt(const TopoDS_Face& face, const gp_Pnt2d& uv) {
  const BRepAdaptor_Surface surface(face, /*restricted=*/false);
  const gp_Vec normal = SurfaceNormal(surface, uv);
  return {surface.Value(uv.X(), uv.Y()), face.Orientation() == TopAbs_REVERSED ? -normal : normal};
}

gp_Pnt2d ParametersNear(const TopoDS_Face& face, const gp_Pnt& point) {
  return ShapeAnalysis_Surface(BRep_Tool::Surface(face)).ValueOfUV(point, Precision::Confusion());
}

std::optional<FaceSample> SampleInside(const TopoDS_Face& face) {
  gp_Pnt point;
  gp_Pnt2d uv;
  const Handle(IntTools_Context) context = new IntTools_Context;
  // Any status but 0 means that no inner point was found.
  if (BOPTools_AlgoTools3D::PointInFace(face, point, uv, context) != 0) return std::nullopt;
  return SampleAt(face, uv);
}

}  // namespace obx::internal
