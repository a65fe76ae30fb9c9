// The split feature: with one tool, cuts away a side of a body, divides its faces, or makes two
// bodies of it.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxSplit {

inline constexpr WyxGUID g_guid{"{8371A8BA-7B34-11D3-95E3-00C04F72DF45}"};

enum State {
  kMethod,    // QoxSplitMethodEnum
  kAllFaces,  // QoxBool
  kFaces,     // QoxFaceSet: those to divide, unless all are
  kToolKind,  // QoxSplitToolEnum
  kWires,     // QoxWireSet of a sketch's path, or of a 3-D wire
  kPlane,     // QoxPlane
  kSide,      // QoxBool: swaps the sides of the tool
  kBlank,     // QoxMatchedBody with exactly one body
  kSurface,   // QoxBody
  kResults,   // QoxBodyStateSet: the body behind the tool, then the one in front of it
};

// Keys of its tagging schemes.
inline constexpr uint32_t kFaceTaggingKey = 160;
inline constexpr uint32_t kBodyTaggingKey = 510;

}  // namespace QoxSplit

ZmoRef<QoxTemplate> QoxSplitTemplateBuilder(ZmoSegment* segment);
WyxResult SplitComputer(QoxComputeContext* context, QoxStates& states);
bool QoxSplitStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceSplit final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceSplit();

  bool IsNonIntersectOperation(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetInputBodies(const Feature& feature, Bodies& bodies) const override;
  void GetConsumedBodies(const Feature& feature, Bodies& bodies) const override;
  void GetExtraDependents(const Feature& feature, QoxDependencies* dependents) const override;
  // Finds the first of its references, other than to faces, that none of the candidates made.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
};
