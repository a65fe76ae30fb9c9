// The surfaces that faces lie on. A question that does not apply to a face gives nothing, or a
// vector of zero length.
#pragma once

#include <optional>
#include <vector>

#include "platform/geometry/plane.h"
#include "platform/kernel/entity.h"

// A cylinder or a cone. The apex of a cone is root - (|major_axis| * cosine / sine) * axis.
struct ObxConeDef {
  double Radius() const { return major_axis.length(); }

  ZuGePoint3d root;  // on the axis, level with the middle of the face
  ZuGeVector3d axis;
  double sine = 0, cosine = 1;  // of the half angle; the radius grows along the axis when sine > 0
  ZuGeVector3d major_axis;      // from the root to the surface, at angle 0
};

struct ObxSphereDef {
  ZuGePoint3d center;
  ZuGeVector3d axis;
  double radius;
};

struct ObxTorusDef {
  ZuGePoint3d center;
  ZuGeVector3d axis, reference;
  double major_radius, minor_radius;
};

// A B-spline surface, not periodic. Knots are listed with their repeats; the poles run row by
// row, a row holding the poles of one u index along v.
struct ObxNurbsSurfaceDef {
  int degree_u = 0, degree_v = 0;
  std::vector<double> knots_u, knots_v;
  size_t poles_u = 0, poles_v = 0;
  std::vector<ZuGePoint3d> poles;
  std::vector<double> weights;  // empty when every weight is 1
};

struct ObxAxis {
  ZuGePoint3d point;
  ZuGeVector3d direction;
};

namespace obx {

bool is_PlanarFace(const ObxFACE& face);
bool is_CylindricalFace(const ObxFACE& face);
// A cone that is no cylinder.
bool is_StronglyConicalFace(const ObxFACE& face);
// A cylinder or a cone.
inline bool is_CONE(const ObxFACE& face) {
  return is_CylindricalFace(face) || is_StronglyConicalFace(face);
}

// With the face's normal.
std::optional<ZuGePlane> get_plane(const ObxFACE& face);
ZuGeVector3d plane_normal(const ObxFACE& face);
std::optional<ObxConeDef> get_def_cone(const ObxFACE& face);
std::optional<ObxSphereDef> get_def_sphere(const ObxFACE& face);
std::optional<ObxTorusDef> get_def_torus(const ObxFACE& face);
// Of a face on a B-spline surface; nothing for a face on any other.
std::optional<ObxNurbsSurfaceDef> get_def_nurbs(const ObxFACE& face);
// Of a cylinder, cone, sphere or torus.
std::optional<ObxAxis> get_face_axis(const ObxFACE& face);

// The outward unit normal where the face's surface, bounded or not, comes nearest to `point`.
ZuGeVector3d face_normal(const ObxFACE& face, const ZuGePoint3d& point);
// Whether the face's normal is opposite to its surface's, which on a cylinder or cone points away
// from the axis.
bool is_FaceNormalReversed(const ObxFACE& face);
// The neighbours that meet the face smoothly along an edge.
std::vector<ObxFACE> find_tangent_faces(const ObxFACE& face);
// The radius of a cylindrical face; zero for any other.
double get_cylinder_radius(const ObxFACE& face);

inline bool IsInnerCylinder(const ObxFACE& face) {
  return is_CylindricalFace(face) && is_FaceNormalReversed(face);
}
// Somewhere well inside the face.
std::optional<ZuGePoint3d> get_point_in_face(const ObxFACE& face);

}  // namespace obx
