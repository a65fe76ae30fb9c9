// The combine feature: joins, cuts or intersects one body of a part with others.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxCombine {

inline constexpr WyxGUID g_guid{"{C0236733-CBEA-407E-9E66-FF2EF887DD9A}"};

enum State {
  kBase,       // QoxMatchedBody with exactly one body
  kTools,      // QoxBodyStateSet; a compute drops the bodies that cannot take part
  kOperation,  // QoxOperationEnum
  kKeepTools,  // QoxBool
};

inline constexpr uint32_t kTaggingKey = 530;
// The first tagging scheme, under which the faces of the tools keep their names; the later ones
// make them the combine's copies.
inline constexpr uint32_t kToolNamesScheme = 0;

}  // namespace QoxCombine

ZmoRef<QoxTemplate> QoxCombineTemplateBuilder(ZmoSegment* segment);
WyxResult QoxCombineComputer(QoxComputeContext* context, QoxStates& states);
bool QoxCombineStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceCombine final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceCombine();

  bool IsNonIntersectOperation(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetInputBodies(const Feature& feature, Bodies& bodies) const override;
  void GetConsumedBodies(const Feature& feature, Bodies& bodies) const override;
};
