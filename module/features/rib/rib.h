// The rib feature: a wall that grows from the curves of a sketch to the body, with optional posts.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxRib {

inline constexpr WyxGUID g_guid{"{D968D1E0-35E2-11D4-8C41-000064657374}"};

enum State {
  kClosedWires,    // QoxWireSet of a QoxOpenProfile
  kOpenWires,      // QoxWireSet of the same profile
  kReverse,        // QoxBool
  kDistance,       // QoxReal
  kTermination,    // QoxTerminationEnum
  kNormalToPlane,  // QoxBool; otherwise the rib grows within the sketch's plane
  kWidth,          // QoxReal; the profile's thickness, or what a QoxImprintAttribute puts for it
  kDirection,      // QoxVector3
  kBody,           // QoxMatchedBody with exactly one body
  kDimensions,     // QoxFeatureDimInfoState
  kExtendProfile,  // QoxBool: open ends go on until they meet the body
  kTaper,          // QoxReal; positive widens the rib towards the body
  kHoldAtRoot,     // QoxBool: the sizes hold where the rib meets the body, not at the sketch
  kPostDraft,      // QoxReal
  kPostOffset,     // QoxReal: how far the posts stand above the rib
  kPostDiameter,   // QoxReal
  kPostCenters,    // QoxPoint2dSet
  kPostTransform,  // QoxTransform
  kStateCount,
};

inline constexpr const char* kSource = "Main/Rib";

}  // namespace QoxRib

ZmoRef<QoxTemplate> RibTemplateBuilder(ZmoSegment* segment);
WyxResult RibComputer(QoxComputeContext* context, QoxStates& states);
bool RibStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceRib final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceRib();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
