// The taper features: draw faces of a body to a draft angle about a pull direction.
//
// The taper edge leans faces about fixed edges, about a plane or planar faces (on one side of it
// or both), about a parting line, or casts their shadow. The taper shadow only casts shadows, on
// one body.
#pragma once

#include <string>

#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"
#include "platform/model/templates/template_arg_info.h"

namespace QoxTaperEdge {

inline constexpr WyxGUID g_guid{"{F4FA0900-2E0B-11D1-B88E-0060B01BF301}"};

enum State {
  kPull,             // QoxVector3
  kFaces,            // QoxFaceSet
  kFixedEdges,       // QoxEdgeSet
  kAngle,            // QoxReal
  kBody,             // QoxMatchedBody
  kDimensions,       // QoxFeatureDimInfoState
  kType,             // QoxTaperTypeEnum
  kFlag7,            // QoxBool, which no compute reads
  kSecondAngle,      // QoxReal
  kFixedObjectType,  // QoxTaperFixedObjectTypeEnum
  kFixedFaces,       // QoxMatchedFace
  kFixedPlane,       // QoxPlane
  kSplitBody,        // QoxBody
  kPartingLine,      // QoxWireSet
  kReblend,          // QoxBool
  kSplitTool,        // QoxSplitToolEnum
  kDirection,        // QoxTaperDirectionEnum
  kReverse,          // QoxBool, which no compute reads
  kFlag18,           // QoxBool, which no compute reads
  kMaterialAdd,      // QoxBool; may be absent
  kAbsoluteAngle,    // QoxBool
};

inline constexpr uint32_t kTaggingKey = 140;
inline constexpr uint32_t kReblendTaggingKey = 500;

}  // namespace QoxTaperEdge

namespace QoxTaperShadow {

inline constexpr WyxGUID g_guid{"{4F79755A-3465-11D1-B88F-0060B01BF301}"};

// The first 19 of the taper edge's, with a plain body.
enum State {
  kPull = QoxTaperEdge::kPull,
  kFaces = QoxTaperEdge::kFaces,
  kAngle = QoxTaperEdge::kAngle,
  kBody = QoxTaperEdge::kBody,  // QoxBody
  kDimensions = QoxTaperEdge::kDimensions,
  kCount = QoxTaperEdge::kMaterialAdd,
};

}  // namespace QoxTaperShadow

ZmoRef<QoxTemplate> QoxTaperEdgeTemplateBuilder(ZmoSegment* segment);
ZmoRef<QoxTemplate> QoxTaperShadowTemplateBuilder(ZmoSegment* segment);
WyxResult TaperEdgeComputer(QoxComputeContext* context, QoxStates& states);
WyxResult TaperShadowComputer(QoxComputeContext* context, QoxStates& states);
bool QoxTaperEdgeStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);
bool QoxTaperShadowStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

// Names an argument of a template by two texts of its own. Adds nothing to the template.
ZmoRef<QoxTemplateArgInfo> CreateTemplateArgInfo(ZmoSegment* segment, const QoxTemplateArg& arg,
                                                 const std::wstring& name,
                                                 const std::wstring& description);

// Both answer for pattern inputs and merged faces alike.
class QoxFeatureInterfaceTaperBase : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  using QoxFeatureInterface::QoxFeatureInterface;

  // The first brep id outside the state of faces whose feature none of the candidates is, or is
  // related to as a pattern. The pull direction counts, when it is taken from a face or an edge.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
  // Whether a face to taper took in a face of one of the features when faces merged.
  bool HasMergedFaceDependency(const Feature& feature, const QoxNodeSet& features) const override;
};

class QoxFeatureInterfaceTaperEdge final : public QoxFeatureInterfaceTaperBase {
 public:
  QoxFeatureInterfaceTaperEdge();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  // A feature stored before the matched body waits for the host's migration of its faces.
  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
};

class QoxFeatureInterfaceTaperShadow final : public QoxFeatureInterfaceTaperBase {
 public:
  QoxFeatureInterfaceTaperShadow();

  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
};
