// The stitch feature: sews sheets together along edges that lie within a tolerance of each other,
// into a body of the part or a new one. What closes a volume becomes a solid unless the feature
// keeps surfaces.
#pragma once

#include "module/storage/feature_revisions.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"
#include "platform/storage/migrator.h"

namespace QoxKnit {

inline constexpr WyxGUID g_guid{"{9EA38B60-7374-11D6-AD43-9927630BBE7F}"};

enum State {
  kSheets,        // QoxBodyStateSet of surface bodies
  kBody,          // QoxMatchedBody: the body that the stitch rewrites, unless kMakesNewBody
  kNewBody,       // QoxBody: the result, when kMakesNewBody
  kMakesNewBody,  // QoxBool
  kTolerance,     // QoxReal, a length
  kKeepSurface,   // QoxBool
};

inline constexpr uint32_t kTaggingKey = 220;
inline constexpr double kDefaultTolerance = 0.0254;
// Stored stitches up to this revision kept the result in kBody, always.
inline constexpr uint32_t kLastRevisionWithOneBody = TvxFeatureRevision::kStitchLastWithOneBody;

}  // namespace QoxKnit

ZmoRef<QoxTemplate> KnitTemplateBuilder(ZmoSegment* segment);
WyxResult KnitComputer(QoxComputeContext* context, QoxStates& states);
bool KnitStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceKnit final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceKnit();

  void FeaturePostRestoreMigrate(const Feature& feature, const ZmoMetaType* stored_type,
                                 uint32_t revision) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  QoxFeatExtLib::TypeOfBody TypeOfOutputBody(const Feature& feature) const override;
};

// Turns stitches of the old layout, whose result was always their body state, into the layout that
// either rewrites a body or makes a new one.
class QoxKnitInputMigrator final : public ZmoSegmentMigrator {
 public:
  QoxKnitInputMigrator();
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
};
