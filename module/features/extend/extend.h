// The extend feature: lengthens a surface body across some of its free edges, by a distance or up
// to a face or work plane.
#pragma once

#include <set>

#include "platform/kernel/extend_sheet.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/states/enum.h"
#include "platform/model/states/termination_enum.h"
#include "platform/model/templates/template.h"

class QoxBody;
class QoxBool;
class QoxEdgeSet;
class QoxMatchedEdge;
class QoxMatchedFace;
class QoxPlane;
class QoxReal;
class QoxTerminationEnum;

// How a surface goes on beyond its edge. The numbers are stored.
enum class QoxEdgeExtension : int32_t { kNatural = 1, kLinear = 2 };

class QoxEdgeExtensionEnum : public QoxEnumOf<QoxEdgeExtension> {
  ZMO_CLASS(QoxEdgeExtensionEnum, QoxEnum);

 public:
  using QoxEnumOf::QoxEnumOf;
};

namespace QoxExtend {

enum State {
  kEdges,              // QoxEdgeSet: free edges of the body
  kExtensionType,      // QoxEdgeExtensionEnum
  kTerminationType,    // QoxTerminationEnum: kDistance, or kToLimit
  kDistance,           // QoxReal
  kToSurface,          // QoxMatchedFace: the limit, unless there is a plane
  kToPlane,            // QoxPlane
  kExtendTermination,  // QoxBool: the limit face goes on beyond its edges
  kBlankBody,          // QoxBody, rewritten
};

}  // namespace QoxExtend

namespace ExtendUtil {

const WyxGUID& GetExtendGuid();

// The states by name. Each is null when the state is missing or of another class.
ZmoRef<QoxEdgeSet> GetState_Edges(const QoxStates& states);
ZmoRef<QoxEdgeExtensionEnum> GetState_ExtensionType(const QoxStates& states);
ZmoRef<QoxTerminationEnum> GetState_TerminationType(const QoxStates& states);
ZmoRef<QoxReal> GetState_Distance(const QoxStates& states);
ZmoRef<QoxMatchedFace> GetState_ToSurface(const QoxStates& states);
ZmoRef<QoxPlane> GetState_ToPlane(const QoxStates& states);
ZmoRef<QoxBool> GetState_ExtendTermination(const QoxStates& states);
ZmoRef<QoxBody> GetState_BlankBody(const QoxStates& states);

ObxSheetExtend::EEdgeExtensionType ConvertEdgeExtensionEnumToObx(QoxEdgeExtension value);
ObxSheetExtend::ETerminationType ConvertTerminationEnumToObx(QoxTermination value);
// What has become of the edges, in their order.
std::vector<ObxEDGE> ConvertEdgesToObx(const std::vector<ZmoRef<QoxMatchedEdge>>& edges);
// The blank, null or not, and the body of the limit face when there is one.
void GetInputBodies(const QoxStates& states, std::set<ZmoRef<QoxBody>>& bodies);

}  // namespace ExtendUtil

ZmoRef<QoxTemplate> ExtendTemplateBuilder(ZmoSegment* segment);
WyxResult ExtendComputer(QoxComputeContext* context, QoxStates& states);

class QoxFeatureInterfaceExtend final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceExtend();

  // False while it extends up to a face.
  bool IsNonIntersectOperation(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  // The first edge of the feature that a feature outside the candidates made.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
};
