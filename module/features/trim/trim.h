// The trim feature: cuts a surface with a sketch, a work plane, a face or other surfaces, and
// keeps the regions that the user chose.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxTrim {

inline constexpr WyxGUID g_guid{"{4CE8373A-7706-4B06-9BFB-F6EA4A1D1193}"};

enum State {
  kToolKind,  // QoxTrimToolEnum
  kSurfaces,  // QoxBodyStateSet: surfaces as the tool
  kProfile,   // QoxWireSet of a sketch's path
  kPlane,     // QoxPlane
  kFace,      // QoxMatchedFace
  kBlank,     // QoxBody: the surface that is trimmed
  kRegions,   // QoxFaceRegionSelectionData: those to keep
};

}  // namespace QoxTrim

ZmoRef<QoxTemplate> TrimTemplateBuilder(ZmoSegment* segment);
WyxResult TrimComputer(QoxComputeContext* context, QoxStates& states);

class QoxFeatureInterfaceTrim final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceTrim();

  bool IsNonIntersectOperation(const Feature& feature) const override;
  // Refuses to be patterned with a surface feature that makes the trimmed surface.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
