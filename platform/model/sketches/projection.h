// Links that keep sketch geometry at the projection of a work point or a work axis.
#pragma once

#include "platform/geometry/plane.h"
#include "platform/model/core/constraint.h"
#include "platform/model/geometry/line3.h"
#include "platform/model/sketches/line2.h"

class QoxSketchProjection : public QoxDirectedConstraint {
  ZMO_CLASS(QoxSketchProjection, QoxDirectedConstraint);

 public:
  const ZmoRef<QoxGeometry3>& GetOriginal() const { return original_; }
  const ZmoRef<QoxGeometry2>& GetImage() const { return image_; }

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;

 protected:
  QoxSketchProjection() = default;
  // The image, which must be in a sketch, becomes reference geometry; its sketch holds the link.
  QoxSketchProjection(const ZmoRef<QoxGeometry3>& original, const ZmoRef<QoxGeometry2>& image);

  ZuGePoint2d Project(const ZuGePoint3d& point) const;

 private:
  void Fields(ZmoFields& f);

  ZmoRef<QoxGeometry3> original_;
  ZmoRef<QoxGeometry2> image_;
};

class QoxReferenceWorkPointId : public QoxSketchProjection {
  ZMO_CLASS(QoxReferenceWorkPointId, QoxSketchProjection);

 public:
  QoxReferenceWorkPointId(const ZmoRef<QoxPoint3>& original, const ZmoRef<QoxPoint2>& image)
      : QoxSketchProjection(original, image) {}

  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxReferenceWorkPointId() = default;
};

// The line's end points move with it.
class QoxReferenceWorkAxisId : public QoxSketchProjection {
  ZMO_CLASS(QoxReferenceWorkAxisId, QoxSketchProjection);

 public:
  QoxReferenceWorkAxisId(const ZmoRef<QoxLine3>& original, const ZmoRef<QoxLine2>& image)
      : QoxSketchProjection(original, image) {}

  WyxResult Compute(QoxComputeContext* context) override;

 private:
  QoxReferenceWorkAxisId() = default;
};
