// The split-body feature: cuts one body with several tools, and makes a body of each piece.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxSplitBody {

inline constexpr WyxGUID g_guid{"{E0D6D2C2-1B29-4AC7-AD1C-CFDF5ED5ED6F}"};

enum State {
  kTools,       // QoxSplitToolStateSet
  kBlank,       // QoxMatchedBody with exactly one body
  kVolumeData,  // QoxSplitVolumeData; may be absent
  kResults,     // QoxBodyStateSet: one body for each piece; those behind a plane come first
};

}  // namespace QoxSplitBody

ZmoRef<QoxTemplate> QoxSplitBodyTemplateBuilder(ZmoSegment* segment);
WyxResult SplitBodyComputer(QoxComputeContext* context, QoxStates& states);
bool QoxSplitBodyStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceSplitBody final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceSplitBody();

  QoxFeatExtLib::FeatureBodyType TypeOfFeatureBody(const Feature& feature,
                                                   bool as_tool) const override;
  bool RequiresParticipatingBody(const Feature& feature, uint32_t value, bool& flag) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetInputBodies(const Feature& feature, Bodies& bodies) const override;
  void GetConsumedBodies(const Feature& feature, Bodies& bodies) const override;
};
