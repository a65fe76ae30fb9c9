/*
 * Answers questions about the surface under a face by asking Open CASCADE for its type and then
 * copying its data into plain definitions. The type tests all go through LiesOn, and the get_def
 * functions begin with such a test, so that a face of another kind, or a null one, gives nothing.
 * Cylinders and cones share get_def_cone, on which the axis, the radius and the test for a
 * reversed normal are built. Normals are sampled on the surface and take account of how the face
 * is turned.
 */
#include "platform/kernel/face_geometry.h"

#include <BRepAdaptor_Curve2d.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <Geom_BSplineSurface.hxx>
#include <Precision.hxx>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/geometry/tolerance.h"
#include "platform/kernel/internal/convert.h"
#include "platform/kernel/internal/face_sample.h"
#include "platform/kernel/internal/shape_access.h"
#include "platform/kernel/topology.h"

namespace obx {
namespace {

using namespace internal;

// With R false the adaptor describes the whole surface and not the face's part of it, so its
// parameter bounds must not be taken for those of the face.
BRepAdaptor_Surface SurfaceOf(const ObxFACE& face) { return {ShapeOf(face), /*R=*/false}; }

bool LiesOn(const ObxFACE& face, GeomAbs_SurfaceType type) {
  return face && SurfaceOf(face).GetType() == type;
}

// Toward the middle of a face that goes only part of the way round, so that its angles never wrap.
ZuGeVector3d ReferenceOf(const BRepAdaptor_Surface& surface, const gp_Ax3& axes) {
  const double first = surface.FirstUParameter(), last = surface.LastUParameter();
  // A face from 0 to pi/2 gives pi/4, halfway between the X and Y directions. A full turn has no
  // middle to prefer, so it keeps angle 0, the X direction.
  const double angle =
      last - first < 2 * std::numbers::pi - Precision::Confusion() ? (first + last) / 2 : 0;
  return VectorFrom(axes.XDirection()) * std::cos(angle) +
         VectorFrom(axes.YDirection()) * std::sin(angle);
}

}  // namespace

bool is_PlanarFace(const ObxFACE& face) { return LiesOn(face, GeomAbs_Plane); }

bool is_CylindricalFace(const ObxFACE& face) { return LiesOn(face, GeomAbs_Cylinder); }

bool is_StronglyConicalFace(const ObxFACE& face) { return LiesOn(face, GeomAbs_Cone); }

// The X and Y directions are handed on, and not the frame's main direction, because a gp_Ax3 may
// be left-handed, and its main direction then points against X cross Y, which is the normal of the
// surface.
std::optional<ZuGePlane> get_plane(const ObxFACE& face) {
  if (!is_PlanarFace(face)) return std::nullopt;
  const gp_Ax3 axes = SurfaceOf(face).Plane().Position();
  ZuGePlane plane(PointFrom(axes.Location()), VectorFrom(axes.XDirection()),
                  VectorFrom(axes.YDirection()));
  return is_FaceNormalReversed(face) ? plane.reverseNormal() : plane;
}

ZuGeVector3d plane_normal(const ObxFACE& face) {
  const auto plane = get_plane(face);
  return plane ? plane->normal() : ZuGeVector3d::kZero;
}

std::optional<ObxConeDef> get_def_cone(const ObxFACE& face) {
  if (!is_CONE(face)) return std::nullopt;
  // Unlike SurfaceOf, this adaptor is bounded by the face, since the V range and the angle in
  // ReferenceOf must be the face's own.
  const BRepAdaptor_Surface surface(ShapeOf(face));
  const bool is_cone = surface.GetType() == GeomAbs_Cone;
  const gp_Ax3 axes = is_cone ? surface.Cone().Position() : surface.Cylinder().Position();
  const double half_angle = is_cone ? surface.Cone().SemiAngle() : 0;
  const double sine = std::sin(half_angle), cosine = std::cos(half_angle);

  // V runs along the slope of a cone. With reference radius 10, a half angle of 30 degrees and V
  // from 0 to 8, slant is 4, the radius 10 + 4 * 0.5 = 12, and the root lies 4 * 0.866 = 3.46
  // along the axis. A cylinder has sine 0 and cosine 1, so V is simply the height.
  const double slant = (surface.FirstVParameter() + surface.LastVParameter()) / 2;
  // Negative for a face that lies beyond the apex.
  const double radius =
      is_cone ? surface.Cone().RefRadius() + slant * sine : surface.Cylinder().Radius();
  const ZuGeVector3d axis = VectorFrom(axes.Direction());
  // Beyond the apex the negative radius turns the major axis round to where the surface really is,
  // and the sine changes sign with it to keep the apex formula true. A radius of -4 at 30 degrees
  // gives sine -0.5, and the apex at root + 6.93 * axis.
  return ObxConeDef{.root = PointFrom(axes.Location()) + axis * (slant * cosine),
                    .axis = axis,
                    .sine = radius < 0 ? -sine : sine,
                    .cosine = cosine,
                    .major_axis = ReferenceOf(surface, axes) * radius};
}

std::optional<ObxSphereDef> get_def_sphere(const ObxFACE& face) {
  if (!LiesOn(face, GeomAbs_Sphere)) return std::nullopt;
  const gp_Sphere sphere = SurfaceOf(face).Sphere();
  return ObxSphereDef{PointFrom(sphere.Location()), VectorFrom(sphere.Position().Direction()),
                      sphere.Radius()};
}

std::optional<ObxTorusDef> get_def_torus(const ObxFACE& face) {
  if (!LiesOn(face, GeomAbs_Torus)) return std::nullopt;
  const gp_Torus torus = SurfaceOf(face).Torus();
  return ObxTorusDef{PointFrom(torus.Location()), VectorFrom(torus.Axis().Direction()),
                     VectorFrom(torus.XAxis().Direction()), torus.MajorRadius(),
                     torus.MinorRadius()};
}

std::optional<ObxNurbsSurfaceDef> get_def_nurbs(const ObxFACE& face) {
  if (!LiesOn(face, GeomAbs_BSplineSurface)) return std::nullopt;
  std::optional<ObxNurbsSurfaceDef> def;
  // The result is assigned as the last step, so work that is cut short leaves it empty and not
  // half filled.
  Survives([&] {
    const Handle(Geom_BSplineSurface) surface =
        Handle(Geom_BSplineSurface)::DownCast(SurfaceOf(face).BSpline()->Copy());
    // Done on a copy, because these calls change the surface in place. They must come before the
    // counts are read: only without periodicity is the number of knots, with repeats, the number
    // of poles plus the degree plus 1.
    if (surface->IsUPeriodic()) surface->SetUNotPeriodic();
    if (surface->IsVPeriodic()) surface->SetVNotPeriodic();
    ObxNurbsSurfaceDef made{.degree_u = surface->UDegree(),
                            .degree_v = surface->VDegree(),
                            .poles_u = static_cast<size_t>(surface->NbUPoles()),
                            .poles_v = static_cast<size_t>(surface->NbVPoles())};
    // Open CASCADE counts from 1 and stores each knot once with its multiplicity. For degree 3,
    // knots 0, 0.5 and 1 with multiplicities 4, 1 and 4 become nine values, which fits five poles.
    for (int i = 1; i <= surface->NbUKnots(); ++i)
      made.knots_u.insert(made.knots_u.end(), surface->UMultiplicity(i), surface->UKnot(i));
    for (int j = 1; j <= surface->NbVKnots(); ++j)
      made.knots_v.insert(made.knots_v.end(), surface->VMultiplicity(j), surface->VKnot(j));
    // Being rational in one direction is enough to need weights, which then follow the order of
    // the poles.
    const bool rational = surface->IsURational() || surface->IsVRational();
    for (int i = 1; i <= surface->NbUPoles(); ++i) {
      for (int j = 1; j <= surface->NbVPoles(); ++j) {
        made.poles.push_back(PointFrom(surface->Pole(i, j)));
        if (rational) made.weights.push_back(surface->Weight(i, j));
      }
    }
    def = std::move(made);
  });
  return def;
}

std::optional<ObxAxis> get_face_axis(const ObxFACE& face) {
  if (const auto cone = get_def_cone(face)) return ObxAxis{cone->root, cone->axis};
  if (const auto sphere = get_def_sphere(face)) return ObxAxis{sphere->center, sphere->axis};
  if (const auto torus = get_def_torus(face)) return ObxAxis{torus->center, torus->axis};
  return std::nullopt;
}

ZuGeVector3d face_normal(const ObxFACE& face, const ZuGePoint3d& point) {
  if (!face) return {};
  return GuardedOr(ZuGeVector3d(), [&] {
    const TopoDS_Face shape = ShapeOf(face);
    return VectorFrom(SampleAt(shape, ParametersNear(shape, PointOf(point))).normal);
  });
}

bool is_FaceNormalReversed(const ObxFACE& face) {
  // The orientation flag alone would not do here, because a left-handed frame turns the surface's
  // own normal toward the axis. The real normal is compared with the radius instead: in a hole
  // they are opposed and the product is negative. The slope of a cone shortens the product but
  // does not change its sign.
  if (const auto cone = get_def_cone(face))
    return face_normal(face, cone->root + cone->major_axis).dotProduct(cone->major_axis) < 0;
  return face && ShapeOf(face).Orientation() == TopAbs_REVERSED;
}

std::optional<ZuGePoint3d> get_point_in_face(const ObxFACE& face) {
  std::optional<ZuGePoint3d> point;
  if (face)
    Survives([&] {
      if (const auto sample = SampleInside(ShapeOf(face))) point = PointFrom(sample->point);
    });
  return point;
}

std::vector<ObxFACE> find_tangent_faces(const ObxFACE& face) {
  constexpr double kTangentAngle = ZuGeTolerance::kTangent;
  // Reads the normal halfway along the edge's curve in the face's own parameters, which needs no
  // projection. Only this one place on an edge is compared.
  const auto normal_at_middle = [](const ObxFACE& on, const ObxEDGE& edge) {
    const BRepAdaptor_Curve2d curve(internal::ShapeOf(edge), internal::ShapeOf(on));
    const double middle = (curve.FirstParameter() + curve.LastParameter()) / 2;
    return internal::SampleAt(internal::ShapeOf(on), curve.Value(middle)).normal;
  };
  std::vector<ObxFACE> tangent;
  for (const ObxEDGE& edge : get_all_edges(face)) {
    const ObxFACE other = get_adjacent_face(edge, face);
    // An edge where a face closes on itself is passed over, and a neighbour across several edges
    // is listed once. The difference of two unit normals has length 2 * sin(angle / 2), which for
    // small angles is nearly the angle itself.
    if (other && other != face && std::ranges::count(tangent, other) == 0 &&
        (normal_at_middle(face, edge) - normal_at_middle(other, edge)).Magnitude() < kTangentAngle)
      tangent.push_back(other);
  }
  return tangent;
}

double get_cylinder_radius(const ObxFACE& face) {
  // The type is tested first because get_def_cone accepts cones as well.
  const auto cone = is_CylindricalFace(face) ? get_def_cone(face) : std::nullopt;
  return cone ? cone->Radius() : 0;
}

}  // namespace obx
