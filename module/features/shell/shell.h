// The shell feature: hollows solids, leaving walls of a given thickness and openings at chosen
// faces.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxShell {

inline constexpr WyxGUID g_guid{"{B83C9612-288A-11D1-B88B-0060B01BF301}"};

enum State {
  kType,               // QoxShellTypeEnum
  kRemovedFaces,       // QoxFaceSet; may be absent
  kOverrides,          // QoxThicknessOverrideSet; may be absent
  kThickness,          // QoxReal
  kSingleBody,         // QoxBody; counts only while kBodies holds none
  kDimensions,         // QoxFeatureDimInfoState
  kApproxTolerance,    // QoxReal
  kApproxType,         // QoxApproxOffsetEnum
  kApproxComputeType,  // QoxApproxOffsetComputeTypeEnum
  kBodies,             // QoxBodyStateSet
};

}  // namespace QoxShell

ZmoRef<QoxTemplate> QoxShellTemplateBuilder(ZmoSegment* segment);
WyxResult ShellComputer(QoxComputeContext* context, QoxStates& states);
bool QoxShellStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceShell final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceShell();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
