// The oldest assembly derives had no transform constraint. Their copier gets one of scale 1, with
// no mirror, so that the derive can be scaled and mirrored as any other.
#include "module/derive/upgrade/da_migration_context.h"
#include "module/storage/migration_plan.h"
#include "platform/derive/transform_constraint.h"
#include "platform/model/parameters/real.h"
#include "platform/model/states/transform.h"
#include "platform/model/units/unit_util.h"

namespace {

class QoxDATransformMigrator : public ZmoSegmentMigrator {
 public:
  QoxDATransformMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDATransformMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    const auto copier = TvxDAMigration::FirstOf<QoxDerivedAssemblyCopier>(context);
    if (!copier) return;
    const ZmoRef<QoxFragment> fragment = copier->GetFragment();
    ZmoRef<QoxReal> scale;
    if (!fragment ||
        !QoxUnitUtil::CreateRealAndEqn(L"1 ul", fragment, kQoxUnitless, {}, scale).Succeeded())
      return;
    scale->SetInternalParameter(true);
    const auto mirror =
        Zmo::New<QoxDerivedPartTypeEnum>(fragment, fragment, DerivedMirrorPlane::kNone);
    const auto transform = Zmo::New<QoxTransform>(copier, fragment);
    copier->SetDerivedTransform(
        Zmo::New<QoxDerivedTransformConstraint>(copier, fragment, scale, mirror, transform));
  }
};

[[maybe_unused]] const QoxDATransformMigrator g_migrator;

}  // namespace
