#include "platform/model/sketches/constraints.h"

#include <algorithm>

#include "platform/model/parameters/real.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxSketchConstraint, "{8231EC56-B809-4300-916C-071691855926}");
ZMO_DEFINE(QoxConstraint2, "{D6D30AF9-67FA-457C-8113-CEB0F001E7E3}");
ZMO_DEFINE(QoxBendConstraint, "{97A168F0-19C4-4B09-BBFE-88D023935375}");
ZMO_DEFINE(QoxSolver, "{614D212A-B1C1-45B2-9CA2-56898ECDFFC2}");

void QoxSketchConstraint::Fields(ZmoFields& f) { f(geometries_); }

bool QoxSketchConstraint::Relates(const ZmoRef<QoxGeometry>& geometry) const {
  return std::ranges::find(geometries_, geometry) != geometries_.end();
}

void QoxSketchConstraint::GetDependencies(QoxDependencies& dependencies) const {
  for (const auto& geometry : geometries_) dependencies.Add(geometry);
}

QoxConstraint2::QoxConstraint2(const ZmoRef<QoxFragment>& fragment, Kind kind,
                               QoxGeometries geometries, const ZmoRef<QoxReal>& parameter)
    : QoxSketchConstraint(fragment, std::move(geometries)), kind_(kind), parameter_(parameter) {}

void QoxConstraint2::Fields(ZmoFields& f) {
  f(kind_);
  f(parameter_);
}

void QoxConstraint2::GetDependencies(QoxDependencies& dependencies) const {
  QoxSketchConstraint::GetDependencies(dependencies);
  dependencies.Add(parameter_);
}
