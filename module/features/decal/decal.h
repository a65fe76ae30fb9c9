// The decal feature: lays the pictures and texts of a sketch on faces, projected or wrapped. It
// changes no geometry, and only marks the faces (platform/kernel/decal_attribute.h).
#pragma once

#include "module/features/decal/decal_feature.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxDecal {

inline constexpr WyxGUID g_guid{"{E7335B85-5CDF-4504-B88C-B4252269B2A8}"};

}  // namespace QoxDecal

ZmoRef<QoxTemplate> QoxDecalTemplateBuilder(ZmoSegment* segment);
WyxResult QoxDecalComputer(QoxComputeContext* context, QoxStates& states);
bool QoxDecalStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceDecal final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceDecal();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
