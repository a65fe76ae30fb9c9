/*
 * Converts between points in space, surface parameters and sketch points on planes, cylinders and
 * cones. ObxDevelopable evaluates and inverts the surface; ObxFlatMap carries a pinned sketch to
 * its parameters and back, treating 2D points as complex numbers. Cylinders share the formulas of
 * cones, with a sine of zero, and slant lengths are counted in radii at the root. Since angles
 * between directions survive in the parameters, one rotation and the scale at the pinned point are
 * enough to place the sketch.
 */
#include "platform/kernel/flat_map.h"

#include <cmath>
#include <complex>
#include <numbers>

#include "platform/kernel/tolerances.h"

namespace {

using Complex = std::complex<double>;

// The first parameter of a cone has no value at the apex; this fraction of the way from there to
// the root stands in for it.
constexpr double kNearApex = 1e-9;

Complex ComplexOf(const ZuGeVector2d& v) { return {v.x, v.y}; }
ZuGeVector2d VectorOf(Complex z) { return {z.real(), z.imag()}; }

// An unrolled cone is polar about its apex, and so the exponential of its parameters. These two
// lead from a step in the parameters to the unrolled step, in radii, and back.
Complex Unroll(Complex step, double sine) {
  // With a sine of 0.5, a first parameter of 1.386 gives (2 - 1) / 0.5 = 2 radii along the slant,
  // where the cone is twice as wide as at the root. A sine of zero would divide by zero; the step
  // itself is the limit there.
  return sine == 0 ? step : (std::exp(sine * step) - 1.0) / sine;
}

Complex RollUp(Complex step, double sine) {
  if (sine == 0) return step;
  const Complex from_apex = 1.0 + sine * step;
  return std::log(std::abs(from_apex) < kNearApex ? kNearApex : from_apex) / sine;
}

}  // namespace

std::optional<ObxDevelopable> ObxDevelopable::Of(const ObxFACE& face) {
  ObxDevelopable surface;
  surface.is_face_reversed_ = obx::is_FaceNormalReversed(face);
  surface.cone_ = obx::get_def_cone(face);
  if (surface.cone_) return surface;
  const auto plane = obx::get_plane(face);
  if (!plane) return std::nullopt;
  surface.plane_ = *plane;
  if (surface.is_face_reversed_) surface.plane_.reverseNormal();
  return surface;
}

ZuGeVector3d ObxDevelopable::Radial(double angle) const {
  return cone_->major_axis.normal().rotateBy(angle, cone_->axis);
}

ZuGeVector3d ObxDevelopable::Generator(double angle) const {
  return cone_->axis * cone_->cosine + Radial(angle) * cone_->sine;
}

ZuGePoint3d ObxDevelopable::Eval(const ZuGePoint2d& uv) const {
  if (!cone_) return plane_.evalPoint(uv);
  const double slant = Unroll(uv.x, cone_->sine).real();
  return cone_->root + (Radial(uv.y) + Generator(uv.y) * slant) * cone_->Radius();
}

ZuGeVector3d ObxDevelopable::EvalDirection(const ZuGeVector2d& direction,
                                           const ZuGePoint2d& uv) const {
  if (!cone_) return plane_.evalVector(direction);
  return Generator(uv.y) * direction.x + cone_->axis.crossProduct(Radial(uv.y)) * direction.y;
}

ZuGePoint2d ObxDevelopable::ParamOf(const ZuGePoint3d& point) const {
  if (!cone_) return plane_.paramOf(point);
  const ZuGeVector3d offset = point - cone_->root, at_zero = cone_->major_axis.normal();
  double angle =
      std::atan2(offset.dotProduct(cone_->axis.crossProduct(at_zero)), offset.dotProduct(at_zero));
  // Angles just above -pi become pi, so that rounding cannot put points of the seam at both ends
  // of the range.
  if (angle < -std::numbers::pi + obx::get_normal_tolerance()) angle = std::numbers::pi;
  const double slant = (offset / cone_->Radius() - Radial(angle)).dotProduct(Generator(angle));
  return {RollUp(slant, cone_->sine).real(), angle};
}

ZuGeVector2d ObxDevelopable::ParamDirectionOf(const ZuGeVector3d& direction,
                                              const ZuGePoint2d& uv) const {
  // Both directions have unit length and are perpendicular, so the dot products are the components
  // along them, and any part along the surface normal drops out.
  const ZuGeVector3d first = EvalDirection(ZuGeVector2d::kXAxis, uv);
  const ZuGeVector3d second = EvalDirection(ZuGeVector2d::kYAxis, uv);
  return ZuGeVector2d(direction.dotProduct(first), direction.dotProduct(second)).normal();
}

double ObxDevelopable::ScaleAt(const ZuGePoint2d& uv) const {
  return cone_ ? cone_->Radius() * std::exp(cone_->sine * uv.x) : 1;
}

std::optional<ObxFlatMap> ObxFlatMap::Create(const ObxFACE& face, const ObxFlatPlacement& placement,
                                             Facing facing) {
  const auto surface = ObxDevelopable::Of(face);
  if (!surface || placement.face_direction.isZeroLength()) return std::nullopt;
  // Towards the apex the scale shrinks to zero, and ToFace divides by it. Written as a negation,
  // the test also turns away NaN.
  if (!(surface->ScaleAt(placement.face_point) > obx::get_distance_tolerance()))
    return std::nullopt;
  return ObxFlatMap(*surface, placement, surface->IsRightHanded() != (facing == Facing::kWithFace));
}

ZuGePoint2d ObxFlatMap::ToFace(const ZuGePoint2d& sketch_point) const {
  Complex step = ComplexOf(sketch_point - placement_.sketch_point);
  if (mirrors_) step = std::conj(step);
  // On a cylinder of radius 10, a sketch step of (0, 5) with the direction (1, 0) becomes 0.5 in
  // the angle, or -0.5 when mirrored.
  step *= ComplexOf(placement_.face_direction.normal()) / surface_.ScaleAt(placement_.face_point);
  return placement_.face_point + VectorOf(RollUp(step, Sine()));
}

ZuGePoint2d ObxFlatMap::ToSketch(const ZuGePoint2d& uv) const {
  Complex step = Unroll(ComplexOf(uv - placement_.face_point), Sine());
  // Undoes ToFace in reverse order: dividing by a unit complex number turns the step back, and the
  // mirroring comes last.
  step *= surface_.ScaleAt(placement_.face_point) / ComplexOf(placement_.face_direction.normal());
  return placement_.sketch_point + VectorOf(mirrors_ ? std::conj(step) : step);
}
