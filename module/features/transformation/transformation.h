// The transformation feature: moves, turns and scales whole bodies.
#pragma once

#include "platform/geometry/matrix3d.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxTransformation {

inline constexpr WyxGUID g_guid{"{2B839FE9-A195-427A-8333-76D9CE7CA1BE}"};

enum State {
  kBodies,      // QoxBodyStateSet
  kTransforms,  // QoxTransformSet; the first acts first
  kDimensions,  // QoxFeatureDimInfoState
};

}  // namespace QoxTransformation

ZmoRef<QoxTemplate> QoxTransformationTemplateBuilder(ZmoSegment* segment);
WyxResult QoxTransformationComputer(QoxComputeContext* context, QoxStates& states);
bool QoxTransformationStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxTransformationPreviewPacket : public QoxFeaturePreviewPacket {
 public:
  const std::vector<ZmoRef<QoxBody>>& GetBodies() const { return bodies_; }
  void SetBodies(const std::vector<ZmoRef<QoxBody>>& bodies) { bodies_ = bodies; }
  ZuGeMatrix3d GetTransform() const { return transform_; }
  void SetTransform(const ZuGeMatrix3d& transform) { transform_ = transform; }

 private:
  std::vector<ZmoRef<QoxBody>> bodies_;
  ZuGeMatrix3d transform_;
};

class QoxFeatureInterfaceTransformation final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceTransformation();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  bool RequiresParticipatingBody(const Feature& feature, uint32_t value, bool& flag) const override;
};
