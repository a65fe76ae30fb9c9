/*
 * Holds a curved work surface in one of two forms, turned or B-spline, with kind_ telling which
 * one counts. Each setter fills one form and resets the other, so no stale data of the earlier
 * kind stays behind. TransformBy and AddToCheckSum handle both forms without asking for the kind.
 */
#include "platform/model/geometry/surface3.h"

#include "platform/base/check_sum.h"
#include "platform/geometry/matrix3d.h"
#include "platform/storage/define_class.h"
#include "platform/storage/geometry_fields.h"

ZMO_DEFINE(QoxSurface3, "{2A6C743D-32ED-4632-A607-78CBB8204530}");

namespace {

// A zero vector cannot be normalised and comes back unchanged.
ZuGeVector3d UnitOrSame(const ZuGeVector3d& vector) {
  return vector.length() == 0 ? vector : vector.normal();
}

}  // namespace

void QoxSurface3::Turned::Fields(ZmoFields& f) {
  f(origin);
  f(axis);
  f(reference);
  f(radius);
  f(minor_radius);
  f(half_angle);
}

void QoxSurface3::Nurbs::Fields(ZmoFields& f) {
  f(degree_u);
  f(degree_v);
  f(knots_u);
  f(knots_v);
  f(poles_u);
  f(poles_v);
  f(poles);
  f(weights);
}

void QoxSurface3::Fields(ZmoFields& f) {
  f(kind_);
  f(turned_);
  f(nurbs_);
  f(outward_);
}

void QoxSurface3::SetTurned(Kind kind, const Turned& turned, bool outward) {
  kind_ = kind;
  Edit(turned_, turned);
  nurbs_ = {};
  outward_ = outward;
}

void QoxSurface3::SetNurbs(const Nurbs& nurbs, bool outward) {
  kind_ = Kind::kNurbs;
  Edit(nurbs_, nurbs);
  turned_ = {};
  outward_ = outward;
}

void QoxSurface3::TransformBy(const ZuGeMatrix3d& matrix) {
  // Moving the poles is enough for a B-spline surface: an affine map leaves its knots and weights
  // as they are.
  for (ZuGePoint3d& pole : nurbs_.poles) pole.transformBy(matrix);
  // The scale must be measured before the reference is made unit length again, or it would be
  // lost. Under a uniform scale of 2 the reference (1, 0, 0) becomes (2, 0, 0), so a radius of 3
  // becomes 6. The half angle needs no change, as uniform scaling keeps angles.
  const double scale = (matrix * turned_.reference).length();
  turned_.origin.transformBy(matrix);
  turned_.axis = UnitOrSame(matrix * turned_.axis);
  turned_.reference = UnitOrSame(matrix * turned_.reference);
  turned_.radius *= scale;
  turned_.minor_radius *= scale;
  // The members were changed in place and not through Edit, so the mark has to be set here.
  MarkEdited();
}

void QoxSurface3::AddToCheckSum(CheckSum_CRC32& sum) const {
  // A surface supplies no curve, so the base adds only the node id and flags, and the shape has to
  // be added below.
  QoxGeometry3::AddToCheckSum(sum);
  sum.Add(static_cast<uint32_t>(kind_));
  sum.Add(static_cast<uint32_t>(outward_));
  AddPoint(sum, turned_.origin);
  // The axis and the reference go in as points one vector away from the origin, because AddPoint
  // takes only points.
  AddPoint(sum, turned_.origin + turned_.axis);
  AddPoint(sum, turned_.origin + turned_.reference);
  for (const double value : {turned_.radius, turned_.minor_radius, turned_.half_angle})
    sum.Add(value);
  for (const ZuGePoint3d& pole : nurbs_.poles) AddPoint(sum, pole);
  for (const auto* values : {&nurbs_.knots_u, &nurbs_.knots_v, &nurbs_.weights})
    for (const double value : *values) sum.Add(value);
}
