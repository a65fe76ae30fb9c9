// Direct edits: moves and turns that the user gives by a distance or an angle. A composer keeps a
// transform in step with that parameter.
#pragma once

#include "platform/model/core/attribute.h"
#include "platform/model/core/constraint.h"
#include "platform/model/features/feature_dim_info.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/transform.h"

// How the steps of a direct edit appear in the browser.
namespace QoxMoveFace {
inline constexpr WyxGUID g_guidDirectMove{"{65E72E70-EAAC-499C-B659-F25A899BAF28}"};
inline constexpr WyxGUID g_guidDirectRotate{"{DD4BF384-F07D-4BCA-A9F3-3CB157D500CC}"};
}  // namespace QoxMoveFace

// On a feature that brings bodies up against walls, by moving or by turning them.
class QoxSnapToWallsFeatureAttribute : public QoxAttribute {
  ZMO_CLASS(QoxSnapToWallsFeatureAttribute, QoxAttribute);

 public:
  explicit QoxSnapToWallsFeatureAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxSnapToWallsFeatureAttribute() = default;
};

class QoxRotateToWallsFeatureAttribute : public QoxAttribute {
  ZMO_CLASS(QoxRotateToWallsFeatureAttribute, QoxAttribute);

 public:
  explicit QoxRotateToWallsFeatureAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

 private:
  QoxRotateToWallsFeatureAttribute() = default;
};

class QoxDirectComposer : public QoxDirectedConstraint {
  ZMO_CLASS(QoxDirectComposer, QoxDirectedConstraint);

 public:
  // Along the line, or about it.
  struct Motion {
    ZuGePoint3d origin;
    ZuGeVector3d direction;
    ZmoRef<QoxReal> amount;
  };

  // None once the parameter has been deleted; the transform then stays as it is.
  std::vector<QoxFeatureDimInfo> GetDimInfo() const;

  void GetDependencies(QoxDependencies& dependencies) const override;
  void GetDependents(QoxDependencies& dependents) const override;
  WyxResult Compute(QoxComputeContext* context) override;

 protected:
  QoxDirectComposer() = default;
  QoxDirectComposer(const ZmoRef<QoxFragment>& fragment, const Motion& motion,
                    const ZmoRef<QoxTransform>& transform);

 private:
  void Fields(ZmoFields& f);
  virtual ZuGeMatrix3d MatrixOf(const Motion& motion) const = 0;
  virtual QoxFeatureDimInfo DimensionOf(const Motion& motion) const = 0;

  Motion motion_;
  ZmoRef<QoxTransform> transform_;
};

class QoxMoveComposer : public QoxDirectComposer {
  ZMO_CLASS(QoxMoveComposer, QoxDirectComposer);

 public:
  QoxMoveComposer(const ZmoRef<QoxFragment>& fragment, const Motion& motion,
                  const ZmoRef<QoxTransform>& transform)
      : QoxDirectComposer(fragment, motion, transform) {}

 private:
  QoxMoveComposer() = default;
  ZuGeMatrix3d MatrixOf(const Motion& motion) const override;
  // From the origin to where it goes.
  QoxFeatureDimInfo DimensionOf(const Motion& motion) const override;
};

class QoxRotateComposer : public QoxDirectComposer {
  ZMO_CLASS(QoxRotateComposer, QoxDirectComposer);

 public:
  QoxRotateComposer(const ZmoRef<QoxFragment>& fragment, const Motion& motion,
                    const ZmoRef<QoxTransform>& transform)
      : QoxDirectComposer(fragment, motion, transform) {}

 private:
  QoxRotateComposer() = default;
  ZuGeMatrix3d MatrixOf(const Motion& motion) const override;
  // The origin, then the ends of the angle's two unit legs.
  QoxFeatureDimInfo DimensionOf(const Motion& motion) const override;
};

namespace QoxDirectUtil {

// Null for a transform that is set by hand.
ZmoRef<QoxDirectComposer> GetDirectComposer(const ZmoRef<QoxTransform>& transform);

}  // namespace QoxDirectUtil
