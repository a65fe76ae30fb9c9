// The freeform feature: carries a body that the freeform editing module makes and edits into the
// part's history, as a copy with its faces named for the feature.
#pragma once

#include "module/features/freeform/freeform_states.h"
#include "platform/model/browser/browser_rep.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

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
