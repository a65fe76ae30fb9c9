/*
 * Finds where a sketch plane touches a plane, cylinder or cone, and pins the sketch there. Touch
 * picks the test by the kind of surface and yields one point on the sketch and one on the face, or
 * nothing; IsFaceTangentToSketch turns that pair into sketch coordinates and surface parameters.
 */
#include "module/features/common/tangency.h"

#include <cmath>

#include "platform/kernel/tolerances.h"

namespace QoxDecalUtil {
namespace {

// The two points may lie apart along the sketch normal, since the sketch need only be parallel to
// the tangent plane.
struct Contact {
  ZuGePoint3d on_sketch, on_face;
};

struct SketchPlane {
  // Moves the point onto the sketch, along its normal.
  ZuGePoint3d Project(const ZuGePoint3d& point) const {
    return point + normal * (origin - point).dotProduct(normal);
  }
  // Slides both points of a contact along its line until they are level with the hint.
  Contact Slide(const Contact& contact, const ZuGeVector3d& line) const {
    // `line` must have unit length for the shift to be right. With the hint at 5 and the contact
    // at 2 along it, both points move by 3.
    const ZuGeVector3d shift = line * (hint - contact.on_sketch).dotProduct(line);
    return {contact.on_sketch + shift, contact.on_face + shift};
  }

  ZuGePoint3d origin, hint;
  ZuGeVector3d normal;
  Opposite opposite;
};

std::optional<Contact> TouchPlane(const ZuGePlane& plane, const SketchPlane& sketch) {
  if (!sketch.normal.isParallelTo(plane.normal())) return std::nullopt;
  if (sketch.opposite == Opposite::kRefused && sketch.normal.dotProduct(plane.normal()) < 0)
    return std::nullopt;
  return Contact{sketch.hint, plane.closestPointTo(sketch.hint)};
}

std::optional<Contact> TouchCylinder(const ObxFACE& face, const ObxConeDef& cylinder,
                                     const SketchPlane& sketch) {
  if (!sketch.normal.isPerpendicularTo(cylinder.axis)) return std::nullopt;
  const ZuGePoint3d foot = sketch.Project(cylinder.root);
  const ZuGePoint3d front = cylinder.root + sketch.normal * cylinder.Radius();
  const ZuGePoint3d back = cylinder.root - sketch.normal * cylinder.Radius();
  // When the opposite is allowed, a sketch that already lies on the surface keeps that side.
  // Otherwise the side whose face normal agrees with the sketch's is taken: the front on a boss,
  // the back in a hole.
  const bool touches = sketch.opposite == Opposite::kAllowed && (foot == front || foot == back);
  const bool front_faces_along = obx::face_normal(face, front).dotProduct(sketch.normal) > 0;
  return sketch.Slide({foot, touches ? foot : front_faces_along ? front : back}, cylinder.axis);
}

std::optional<Contact> TouchCone(const ObxConeDef& cone, const SketchPlane& sketch) {
  const ZuGeVector3d generator = cone.axis.orthoProject(sketch.normal).normal();
  // The axis, projected into the sketch plane, must make the cone's half angle with the axis
  // itself; only then is a straight line of the cone parallel to the sketch.
  if (std::abs(cone.axis.dotProduct(generator) - cone.cosine) >= obx::get_normal_tolerance())
    return std::nullopt;
  // Only one side of a cone is parallel to the sketch, wherever the sketch lies.
  const ZuGeVector3d outward =
      sketch.normal.dotProduct(cone.axis) * cone.sine < 0 ? sketch.normal : -sketch.normal;
  // The perpendicular from the root to the cone's side is the radius times the cosine: 4 for a
  // radius of 5 and a cosine of 0.8.
  return sketch.Slide(
      {sketch.Project(cone.root), cone.root + outward * (cone.cosine * cone.Radius())}, generator);
}

std::optional<Contact> Touch(const ObxFACE& face, const SketchPlane& sketch) {
  if (const auto plane = obx::get_plane(face)) return TouchPlane(*plane, sketch);
  const auto cone = obx::get_def_cone(face);
  if (!cone) return std::nullopt;
  return obx::is_CylindricalFace(face) ? TouchCylinder(face, *cone, sketch)
                                       : TouchCone(*cone, sketch);
}

}  // namespace

bool IsFaceTangentToSketch(const ObxFACE& face, const ZuGeVector3d& normal,
                           const ZuGeMatrix3d& sketch_to_model, const ZuGePoint2d& hint,
                           ObxFlatPlacement& placement, Opposite opposite) {
  const auto contact =
      Touch(face, {sketch_to_model.origin(), sketch_to_model * ZuGePoint3d(hint.x, hint.y, 0),
                   normal.normal(), opposite});
  if (!contact) return false;

  // Touch lets through only planes, cylinders and cones, which unroll flat, so a value is expected
  // here.
  const ObxDevelopable surface = *ObxDevelopable::Of(face);
  const ZuGePoint3d flat = sketch_to_model.inverse() * contact->on_sketch;
  placement.sketch_point = {flat.x, flat.y};
  placement.face_point = surface.ParamOf(contact->on_face);
  placement.face_direction =
      surface.ParamDirectionOf(sketch_to_model.axis(0), placement.face_point);
  return true;
}

}  // namespace QoxDecalUtil
