// The thicken feature: gives faces of a part, or a whole quilt, a thickness, and adds that material
// to bodies, takes it away from them, or makes a body or an offset surface of it.
#pragma once

#include <vector>

#include "platform/kernel/entity.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"

namespace QoxThicken {

inline constexpr WyxGUID g_guid{"{7281F4EC-925F-4D9C-B492-215FAC9630A8}"};
// How a thicken appears in a browser when it is part of a direct edit, or makes a surface.
inline constexpr WyxGUID g_guidDirectThicken{"{466E3199-472B-4100-818C-AE62B8F0552B}"};
inline constexpr WyxGUID g_guidOffsetSurface{"{A82CF09E-9B86-47E0-8223-22AAD206553F}"};

enum State {
  kOverrides,          // QoxThicknessOverrideSet: the faces, each set with its thickness
  kOperation,          // QoxOperationEnum
  kReverse,            // QoxBool: against the faces' normals
  kTwoWay,             // QoxBool: half the thickness on each side
  kAutoFaceChain,      // QoxBool: the faces that run smoothly on from the chosen ones too
  kQuilt,              // QoxBody: a surface thickened whole
  kQuiltDistance,      // QoxReal
  kQuiltMode,          // QoxBool: the quilt, not the faces
  kBlank,              // QoxBody of a new body
  kDimensions,         // QoxFeatureDimInfoState
  kVerticalFaces,      // QoxBool; for an offset surface, whether the blank receives it
  kOutput,             // QoxBody: the offset surface
  kApproxTolerance,    // QoxReal
  kApproxType,         // QoxApproxOffsetEnum
  kApproxComputeType,  // QoxApproxOffsetComputeTypeEnum
  kBodies,             // QoxBodyStateSet: those that take part, for every operation but a surface
  kAutoBlend,          // QoxBool: move the faces in place, and let the blends around them follow
  kReblend,            // QoxBool: with automatic blending, rebuild the blends
};

// What the thickness stands for. The numbers are stored.
enum class EThickenValueType : int32_t {
  kDistance = 0,
  kDiameter = 1,  // that cylindrical faces come to have
  kRadius = 2,
};

// Keys of its tagging schemes.
inline constexpr uint32_t kTaggingKey = 190;
inline constexpr uint32_t kBlendTaggingKey = 500;
// The schemes of a thicken that stored none under those keys.
inline constexpr uint32_t kLatestTaggingScheme = 4;
inline constexpr uint32_t kFirstBlendTaggingScheme = 0;

}  // namespace QoxThicken

// One set of faces, and how far they move.
struct QoxThickenFaceOffset {
  std::vector<ObxFACE> faces;
  double offset = 0;

  friend bool operator==(const QoxThickenFaceOffset&, const QoxThickenFaceOffset&) = default;
};
using QoxThickenFaceOffsetList = std::vector<QoxThickenFaceOffset>;

ZmoRef<QoxTemplate> ThickenTemplateBuilder(ZmoSegment* segment);
WyxResult ThickenComputer(QoxComputeContext* context, QoxStates& states);
bool ThickenStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceThicken final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceThicken();

  bool HasInputBodies(const Feature& feature, QoxNodeSet* bodies) const override;
  bool IsNonIntersectOperation(const Feature& feature) const override;
  QoxFeatExtLib::FeatureBodyType TypeOfFeatureBody(const Feature& feature,
                                                   bool as_tool) const override;
  // Refuses to be patterned with a feature that made its quilt or the faces that it was built on.
  bool MatchPredecessors(const Feature& feature, const QoxNodeSet& candidates, uint32_t version,
                         QoxFeatExtLib::PredecessorMatch& match) const override;
  QoxFeatExtLib::OperationEnum GetFeatureOperation(const Feature& feature) const override;
  // Whether a template may take the feature in: not a surface, nor a child of another feature.
  bool IsSolidOutput(const Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
  uint32_t GetBodyIndex(const Feature& feature) const override;
  bool MultipleBodiesAllowed(const Feature& feature) const override;
};
