// The replace-face feature: puts faces of the part, or work planes, in the place of faces of one
// solid, whose neighbours go on to meet them.
#pragma once

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/geometry/plane.h"
#include "platform/model/states/state_set.h"
#include "platform/model/templates/template.h"

namespace QoxReplaceFace {

inline constexpr WyxGUID g_guid{"{7E2B04DA-A8F2-471B-B0F7-9DB2AC6E4F9C}"};

enum State {
  kReplacing,  // QoxFaceSet
  kReplaced,   // QoxFaceSet, all on one body
  kBody,       // QoxMatchedBody
  kPlanes,     // QoxPlaneSet: work planes that replace too
  kFlag,       // QoxBool: the faces that meet the replaced ones smoothly are replaced too
};

// The kinds of failure that the diagnosis of a failed replacement tells apart, by the kernel's
// code.
uint32_t FailureKindOf(uint32_t code);

}  // namespace QoxReplaceFace

// Its members are work planes.
class QoxPlaneSet : public QoxStateSet {
  ZMO_CLASS(QoxPlaneSet, QoxStateSet);

 public:
  explicit QoxPlaneSet(const ZmoRef<QoxFragment>& fragment,
                       const std::vector<ZmoRef<QoxPlane>>& planes = {})
      : QoxStateSet(fragment, QoxStates(planes.begin(), planes.end())) {}

  // Those that still exist, unresolved ones among them.
  std::vector<ZmoRef<QoxPlane>> GetPlanes() const { return GetMembersOf<QoxPlane>(); }

 private:
  QoxPlaneSet() = default;
};

ZmoRef<QoxTemplate> QoxReplaceFaceTemplateBuilder(ZmoSegment* segment);
WyxResult QoxReplaceFaceComputer(QoxComputeContext* context, QoxStates& states);
bool QoxReplaceFaceStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceReplaceFace final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceReplaceFace();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
