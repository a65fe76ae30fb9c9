// The emboss feature: raises or sinks the regions of closed profiles on one solid body.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxEmboss {

inline constexpr WyxGUID g_guid{"{285E398C-8BEB-4F4C-AB4C-81C93994ECAD}"};

enum State {
  kOperation,      // QoxOperationEnum
  kProfiles,       // QoxWireSet of QoxWire2d
  kDirection,      // QoxVector3
  kReverse,        // QoxBool
  kBothSides,      // QoxBool; only when capping with planes
  kDepth,          // QoxReal; not when capping with planes
  kTaper,          // QoxReal; only when capping with planes
  kCapWithPlanes,  // QoxBool; not when wrapping
  kWrap,           // QoxBool
  kWrapFace,       // QoxFaceSet
  kBody,           // QoxMatchedBody with exactly one body
  kDimensions,     // QoxFeatureDimInfoState
  kNoBottomColor,  // QoxBool
  kBottomStyle,    // QoxString
};

inline constexpr uint32_t kTaggingKey = 190;

}  // namespace QoxEmboss

ZmoRef<QoxTemplate> QoxEmbossTemplateBuilder(ZmoSegment* segment);
WyxResult EmbossComputer(QoxComputeContext* context, QoxStates& states);
bool QoxEmbossStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceEmboss final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceEmboss();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  QoxFeatExtLib::FeatureBodyType TypeOfFeatureBody(const Feature& feature,
                                                   bool as_tool) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
