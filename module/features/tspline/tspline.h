// The T-spline feature: carries the T-spline bodies that a T-spline environment made into the
// part's body list. It models nothing itself: it names their faces and edges once and hands a copy
// of each to one of its result bodies, closed ones as solids and open ones as surfaces.
#pragma once

#include "platform/model/browser/browser_rep.h"
#include "platform/model/feature_interface/feature_interface.h"
#include "platform/model/templates/template.h"
#include "platform/storage/migrator.h"

namespace QoxTSplineFeature {

inline constexpr WyxGUID g_guid{"{A84B707B-8F28-40D6-A004-87F32DD9C687}"};

enum State {
  kInput,   // QoxTSplineInputBody: its kernel bodies are the T-spline bodies
  kResult,  // QoxBodyStateSet: one body for each of them, in their order
};

inline constexpr const char* kSource = "Main/TSpline";

}  // namespace QoxTSplineFeature

ZmoRef<QoxTemplate> QoxTSplineTemplateBuilder(ZmoSegment* segment);
WyxResult QoxTSplineComputer(QoxComputeContext* context, QoxStates& states);
QoxBrowserRep QoxTSplineBrowserRep(const ZmoRef<QoxInstance>& instance);
bool QoxTSplineStateUpgrade(QoxInstance* instance, uint32_t revision, uint32_t* status);

class QoxFeatureInterfaceTSplineFeature final : public QoxFeatExtLib::QoxFeatureInterface {
 public:
  QoxFeatureInterfaceTSplineFeature();

  void CreateFeature(const States& states, ZmoSegment* segment, const ZmoRef<QoxFragment>& fragment,
                     int32_t position, Feature& feature) const override;
  void GetTargetBodies(const Feature& feature, Bodies& bodies) const override;
  void GetExtraDependents(const Feature& feature, QoxDependencies* dependents) const override;
};

// Turns T-spline features of the single-body layout (state 0 the T-spline body, state 1 the result,
// state 2 a flag) into the multi-body layout. The host fills its context.
class QoxTSplineMultibodyFeatureMigrator final : public ZmoSegmentMigrator {
 public:
  static constexpr const wchar_t* kName = L"QoxTSplineMultibodyFeatureMigrator";

  QoxTSplineMultibodyFeatureMigrator();
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override;
};
