// The constraints and dimensions of a sketch. They record what the user asked for and depend on the
// geometry that they relate; they move nothing.
#pragma once

#include "platform/model/core/constraint.h"
#include "platform/model/geometry/geometry.h"

class QoxReal;

class QoxSketchConstraint : public QoxConstraint {
  ZMO_CLASS(QoxSketchConstraint, QoxConstraint);

 public:
  const QoxGeometries& GetNodes() const { return geometries_; }
  bool Relates(const ZmoRef<QoxGeometry>& geometry) const;

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  QoxSketchConstraint() = default;
  QoxSketchConstraint(const ZmoRef<QoxFragment>& fragment, QoxGeometries geometries)
      : QoxConstraint(fragment), geometries_(std::move(geometries)) {}
  void AddRelated(const ZmoRef<QoxGeometry>& geometry) {
    geometries_.push_back(geometry);
    MarkEdited();
  }

 private:
  void Fields(ZmoFields& f);

  QoxGeometries geometries_;
};

class QoxConstraint2 : public QoxSketchConstraint {
  ZMO_CLASS(QoxConstraint2, QoxSketchConstraint);

 public:
  // Stored: append only.
  enum class Kind : uint16_t {
    kCoincident,
    kHorizontal,
    kVertical,
    kParallel,
    kPerpendicular,
    kTangent,
    kConcentric,
    kEqual,
    kSymmetric,
    kFixed,
    kDistance,
    kRadius,
    kDiameter,
    kAngle,
    kRigidSet,
    kPattern,
    kCount,  // of a pattern
  };

  // A dimension has a parameter.
  QoxConstraint2(const ZmoRef<QoxFragment>& fragment, Kind kind, QoxGeometries geometries,
                 const ZmoRef<QoxReal>& parameter = {});

  Kind GetKind() const { return kind_; }
  const ZmoRef<QoxReal>& GetParameter() const { return parameter_; }
  // A dimension of a length, which a change of size scales; angles and counts it leaves.
  bool IsLengthDimension() const {
    return parameter_ &&
           (kind_ == Kind::kDistance || kind_ == Kind::kRadius || kind_ == Kind::kDiameter);
  }

  void GetDependencies(QoxDependencies& dependencies) const override;

 protected:
  QoxConstraint2() = default;

 private:
  void Fields(ZmoFields& f);

  Kind kind_ = Kind::kCoincident;
  ZmoRef<QoxReal> parameter_;
};

// Ties the arc that rounds a corner of a 3-D sketch to that corner and its two lines.
class QoxBendConstraint : public QoxSketchConstraint {
  ZMO_CLASS(QoxBendConstraint, QoxSketchConstraint);

 public:
  QoxBendConstraint(const ZmoRef<QoxFragment>& fragment, QoxGeometries geometries)
      : QoxSketchConstraint(fragment, std::move(geometries)) {}

 private:
  QoxBendConstraint() = default;
};

// Records which geometry its constraints tie into one system. Being part of one is no use of it.
class QoxSolver : public QoxSketchConstraint {
  ZMO_CLASS(QoxSolver, QoxSketchConstraint);

 public:
  QoxSolver(const ZmoRef<QoxFragment>& fragment, QoxGeometries geometries)
      : QoxSketchConstraint(fragment, std::move(geometries)) {}

 private:
  QoxSolver() = default;
};
