/*
 * Puts a surface geometry on the face of a body and keeps its kind fixed. Place reads the face
 * through SurfaceOf into a neutral record, asks the subclass's Takes whether that kind is allowed,
 * and only then writes the geometry. Turned surfaces get their sense from a sample point in
 * IsOutward, NURBS surfaces from the face's reversal flag. The makers at the end differ only in
 * the constraint class they pass on, and so in the kinds they accept.
 */
#include "platform/model/interfaces/surface_ids.h"

#include <cmath>
#include <optional>

#include "platform/kernel/face_geometry.h"
#include "platform/model/interfaces/geometry_making.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxFaceSurfaceId, "{54AA7DE8-7220-44F4-8265-E81B42777B61}");
ZMO_DEFINE(QoxFaceSphereId, "{2F8E2FDF-57D0-4265-B87F-1E0B4EA6F1B1}");
ZMO_DEFINE(QoxFaceCylinderId, "{62CEAADA-8488-45E2-85D2-8DBCB44C826E}");
ZMO_DEFINE(QoxFaceConeId, "{4297A5D8-3721-438A-B6ED-0FECEC0438E0}");
ZMO_DEFINE(QoxFaceGenConeId, "{F612CCF1-8050-4D8D-8823-83AA2B735F66}");
ZMO_DEFINE(QoxFaceTorusId, "{3794B1C8-7360-4C40-A95A-01FDB813692A}");
ZMO_DEFINE(QoxFaceNurbSurfaceId, "{0E7EA27C-B716-4189-9831-8AE90978E9CD}");

namespace {

using Kind = QoxSurface3::Kind;

// The kind tells which member is filled: nurbs for kNurbs, turned for the others. The other member
// keeps its defaults.
struct FaceSurface {
  Kind kind = Kind::kNone;
  QoxSurface3::Turned turned;
  QoxSurface3::Nurbs nurbs;
};

// Across the axis, from the axis to the point.
ZuGeVector3d AwayFromAxis(const ZuGePoint3d& point, const ZuGePoint3d& on_axis,
                          const ZuGeVector3d& axis) {
  const ZuGeVector3d off = point - on_axis;
  // Needs a unit axis, which SurfaceOf provides. With the Z axis through the origin, the point (3,
  // 4, 5) has 5 along the axis, and (3, 4, 0) is left.
  return off - axis * off.dotProduct(axis);
}

// Whether the face's normal points away from the axis of its surface, or from its centre.
bool IsOutward(const ObxFACE& face, const FaceSurface& surface) {
  const std::optional<ZuGePoint3d> inside = obx::get_point_in_face(face);
  // Without a sample point there is nothing to measure, so the face counts as outward.
  if (!inside) return true;
  const QoxSurface3::Turned& turned = surface.turned;
  ZuGeVector3d away;
  switch (surface.kind) {
    case Kind::kSphere:
      away = *inside - turned.origin;
      break;
    case Kind::kTorus: {
      // A torus is judged from the centre circle of its tube, not from its axis. With major radius
      // 10 about Z, the point (8, 0, 0) has its tube centre at (10, 0, 0), so away is (-2, 0, 0),
      // towards the axis. A point on the axis has no direction across it and returns early.
      const ZuGeVector3d across = AwayFromAxis(*inside, turned.origin, turned.axis);
      if (across.length() == 0) return true;
      away = *inside - (turned.origin + across.normal() * turned.radius);
      break;
    }
    default:
      // Cylinders and cones. On a cone the normal also leans along the axis, but away has no part
      // along it, so the dot product below weighs only the radial part.
      away = AwayFromAxis(*inside, turned.origin, turned.axis);
  }
  return obx::face_normal(face, *inside).dotProduct(away) >= 0;
}

std::optional<FaceSurface> SurfaceOf(const ObxFACE& face) {
  FaceSurface surface;
  QoxSurface3::Turned& turned = surface.turned;
  if (const auto cone = obx::get_def_cone(face)) {
    // The cone definition covers cylinders too, so the kind needs this second test.
    surface.kind = obx::is_CylindricalFace(face) ? Kind::kCylinder : Kind::kCone;
    // The half angle is in radians, and the signs of sine and cosine choose its quadrant: 0.5 and
    // 0.866 give about 0.524, and a sine of 0 with a cosine of 1 gives 0.
    turned = {.origin = cone->root,
              .axis = cone->axis.normal(),
              .reference = cone->major_axis.normal(),
              .radius = cone->Radius(),
              .half_angle = std::atan2(cone->sine, cone->cosine)};
  } else if (const auto sphere = obx::get_def_sphere(face)) {
    surface.kind = Kind::kSphere;
    // The reference is derived from the axis alone, as any direction across it will do for a
    // sphere.
    turned = {.origin = sphere->center,
              .axis = sphere->axis.normal(),
              .reference = sphere->axis.perpVector().normal(),
              .radius = sphere->radius};
  } else if (const auto torus = obx::get_def_torus(face)) {
    surface.kind = Kind::kTorus;
    turned = {.origin = torus->center,
              .axis = torus->axis.normal(),
              .reference = torus->reference.normal(),
              .radius = torus->major_radius,
              .minor_radius = torus->minor_radius};
  } else if (const auto nurbs = obx::get_def_nurbs(face)) {
    surface.kind = Kind::kNurbs;
    surface.nurbs = {.degree_u = nurbs->degree_u,
                     .degree_v = nurbs->degree_v,
                     .knots_u = nurbs->knots_u,
                     .knots_v = nurbs->knots_v,
                     .poles_u = static_cast<uint32_t>(nurbs->poles_u),
                     .poles_v = static_cast<uint32_t>(nurbs->poles_v),
                     .poles = nurbs->poles,
                     .weights = nurbs->weights};
  } else {
    // Any other surface, a plane for one, ends here and makes Place return false.
    return std::nullopt;
  }
  return surface;
}

template <typename Constraint>
ZmoRef<QoxSurface3> MakeOnFace(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return QoxGeometryMaking::MakeOnEntity<Constraint, QoxSurface3, QoxFaceId>(fragment, face);
}

}  // namespace

bool QoxFaceSurfaceId::Place(const ObxENTITY& entity, QoxGeometry3& geometry) const {
  auto* placed = dynamic_cast<QoxSurface3*>(&geometry);
  if (!placed || !obx::is_FACE(entity)) return false;
  const ObxFACE face(entity);
  const std::optional<FaceSurface> surface = SurfaceOf(face);
  // Every refusal comes before the first write, so a false result leaves the geometry as it was.
  if (!surface || !Takes(surface->kind)) return false;
  if (surface->kind == Kind::kNurbs)
    placed->SetNurbs(surface->nurbs, !obx::is_FaceNormalReversed(face));
  else
    placed->SetTurned(surface->kind, surface->turned, IsOutward(face, *surface));
  return true;
}

bool QoxFaceSphereId::Takes(Kind kind) const { return kind == Kind::kSphere; }
bool QoxFaceCylinderId::Takes(Kind kind) const { return kind == Kind::kCylinder; }
bool QoxFaceConeId::Takes(Kind kind) const { return kind == Kind::kCone; }
// Accepts both kinds, so a face that changes from cylinder to cone still places here, where
// QoxFaceCylinderId would refuse it.
bool QoxFaceGenConeId::Takes(Kind kind) const {
  return kind == Kind::kCylinder || kind == Kind::kCone;
}
bool QoxFaceTorusId::Takes(Kind kind) const { return kind == Kind::kTorus; }
bool QoxFaceNurbSurfaceId::Takes(Kind kind) const { return kind == Kind::kNurbs; }

namespace QoxGeomUtil {

ZmoRef<QoxSurface3> MakeSphere(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceSphereId>(fragment, face);
}
ZmoRef<QoxSurface3> MakeCylinder(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceCylinderId>(fragment, face);
}
ZmoRef<QoxSurface3> MakeCone(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceConeId>(fragment, face);
}
ZmoRef<QoxSurface3> MakeGenCone(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceGenConeId>(fragment, face);
}
ZmoRef<QoxSurface3> MakeTorus(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceTorusId>(fragment, face);
}
ZmoRef<QoxSurface3> MakeNurbSurface(const ZmoRef<QoxFragment>& fragment, const ObxFACE& face) {
  return MakeOnFace<QoxFaceNurbSurfaceId>(fragment, face);
}

}  // namespace QoxGeomUtil
