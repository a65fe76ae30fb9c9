// The coil feature: a profile swept along a helix or a flat spiral, as a solid or a surface.
#pragma once

#include "platform/kernel/spring.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/states/enum.h"
#include "platform/model/templates/template.h"

namespace QoxCoil {

inline constexpr WyxGUID g_guid{"{B41914DA-D0DA-11D2-A912-0060B0EFCC9D}"};
// What the browser shows a surface coil as.
inline constexpr WyxGUID g_guidSrf{"{DEFC7BD4-66E5-4CC7-8075-1BBB8D2D414B}"};

enum State {
  kOperation,    // QoxOperationEnum
  kProfile,      // QoxWireSet
  kAxis,         // QoxLine3
  kReverseAxis,  // QoxBool
  kLeftHanded,   // QoxBool
  kType,         // QoxCoilTypeEnum: which two of the next three are given
  kPitch,
  kRevolutions,
  kHeight,
  kTaper,
  kStartIsFlat,  // QoxBool, then the angles of the transition and of the flat stretch
  kStartTransition,
  kStartFlat,
  kEndIsFlat,
  kEndTransition,
  kEndFlat,
  kBaseBody,     // QoxBody; counts only when there is no body set
  kSurfaceBody,  // QoxBody: the result of a surface coil
  kDimensions,   // QoxFeatureDimInfoState
  kBodies,       // QoxBodyStateSet with exactly one body
  kStateCount,
};

}  // namespace QoxCoil

class QoxCoilTypeEnum : public QoxEnumOf<obx::Spring_Type> {
  ZMO_CLASS(QoxCoilTypeEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

ZmoRef<QoxTemplate> QoxCoilTemplateBuilder(ZmoSegment* segment);
WyxResult QoxCoilComputer(QoxComputeContext* context, QoxStates& states);
QoxBrowserRep QoxCoilBrowserRep(const ZmoRef<QoxInstance>& instance);
bool QoxCoilStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceCoil final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceCoil();

  bool IsNonIntersectOperation(const Feature& feature) const override;
  QoxFeatExtLib::OperationEnum GetFeatureOperation(const Feature& feature) const override;
  bool IsSolidOutput(const Feature& feature) const override;
  bool RequiresParticipatingBody(const Feature& feature, uint32_t value, bool& flag) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  uint32_t GetBodyIndex(const Feature& feature) const override;
};
