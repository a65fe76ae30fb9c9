// Patterns of sketch geometry. A pattern records the geometry that it repeats and the copies that
// it places, with the constraints that hold each copy in its place; its counts, spacings and angles
// are pattern dimensions, which know their pattern. Nothing here places anything: like every sketch
// constraint they record what the user asked for.
#pragma once

#include <vector>

#include "platform/model/sketches/constraints.h"

class QoxSketchPattern2 : public QoxConstraint2 {
  ZMO_CLASS(QoxSketchPattern2, QoxConstraint2);

 public:
  QoxSketchPattern2(const ZmoRef<QoxFragment>& fragment, QoxGeometries geometries)
      : QoxConstraint2(fragment, Kind::kPattern, std::move(geometries)) {}

  // The constraints that belong to the pattern, as those that tie a copy to its place.
  const std::vector<ZmoRef<QoxSketchConstraint>>& GetPatternConstraints() const {
    return constraints_;
  }
  // Adding one that belongs already changes nothing.
  void AddPatternConstraint(const ZmoRef<QoxSketchConstraint>& constraint);

 private:
  QoxSketchPattern2() = default;
  void Fields(ZmoFields& f);

  std::vector<ZmoRef<QoxSketchConstraint>> constraints_;
};

// A count, spacing or angle of a pattern. A spacing is a length; a count and an angle stay as they
// are when the sketch changes size.
class QoxPatternDim2 : public QoxConstraint2 {
  ZMO_CLASS(QoxPatternDim2, QoxConstraint2);

 public:
  // `kind` is kCount, kDistance or kAngle.
  QoxPatternDim2(const ZmoRef<QoxFragment>& fragment, Kind kind,
                 const ZmoRef<QoxSketchPattern2>& pattern, const ZmoRef<QoxReal>& parameter);

  // Null once the pattern is gone, and in a copy made without its pattern.
  const ZmoRef<QoxSketchPattern2>& GetPattern() const { return pattern_; }

  void GetDependencies(QoxDependencies& dependencies) const override;

 private:
  QoxPatternDim2() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxSketchPattern2> pattern_;
};
