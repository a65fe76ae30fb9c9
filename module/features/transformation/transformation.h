// The transformation feature: moves, turns and scales whole bodies.
#pragma once

#include "platform/geometry/matrix3d.h"
#include "platform/model/compute/preview_packet.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxTransformation {

inline constexpr WyxGUID g_guid{"{2B839FE9-A195-427A-8333-76D9CE7CA1BE}"};
// How one that is part of a direct edit appears in a browser.
inline constexpr WyxGUID g_guidDirectMoveBody{"{B57C5A33-BC53-45D4-8C62-0C8176DC7C3A}"};
inline constexpr WyxGUID g_guidDirectRotateBody{"{E1232635-DE3F-46A9-B7B5-B00021A0C687}"};
inline constexpr WyxGUID g_guidDirectScaleBody{"{5BCB6FFF-9A8C-4CC0-B45B-93AE534C8405}"};
inline constexpr WyxGUID g_guidDirectSnapToBed{"{2470D04B-6F2A-46F7-89E9-E22ECA716CE9}"};
inline constexpr WyxGUID g_guidDirectSetPosition{"{F3B4248B-6E67-494C-9CAA-DA98E60F9909}"};
inline constexpr WyxGUID g_guidDirectSetOrientation{"{51721783-D1B2-488D-A051-1AC8E7C9A979}"};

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
