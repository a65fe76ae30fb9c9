// The freeform feature: carries a body that the freeform editing module makes and edits into the
// part's history. It names the faces of that body once, and keeps a copy of it as its result.
#pragma once

#include "platform/model/browser/browser_rep.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxVelormFreeform {

inline constexpr WyxGUID g_guid{"{508E41CE-DA2F-4FCB-BCCB-BDDDEC53411D}"};

enum State {
  kResult,         // QoxMatchedBody of one body, which receives the copy
  kInput,          // QoxBody whose kernel body is copied
  kCallback,       // QoxBool: asks for the call-back that the editing module installed
  kInputFeatures,  // QoxVelormFreeformInputFeaturesState: the features whose body this continues
};

inline constexpr const char* kSource = "Main/VelormFreeform";

}  // namespace QoxVelormFreeform

ZmoRef<QoxTemplate> QoxVelormFreeformTemplateBuilder(ZmoSegment* segment);
WyxResult QoxVelormFreeformComputer(QoxComputeContext* context, QoxStates& states);
QoxBrowserRep QoxVelormFreeformBrowserRep(const ZmoRef<QoxInstance>& instance);
bool QoxVelormFreeformStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceVelormFreeform final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceVelormFreeform();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  void CreateFeature(const States& states, ZmoSegment* segment, const ZmoRef<QoxFragment>& fragment,
                     int32_t position, Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
};
