// The oldest assembly derives had no transform constraint. Their copiers get one of scale 1, with
// no mirror, so that each derive can be scaled and mirrored as any other.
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

  // Each copier of the context that has none gets one: a part may hold several old derives.
  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    TvxDAMigration::ForEachOf<QoxDerivedAssemblyCopier>(context, [](const auto& copier) {
      if (!copier->GetDerivedTransform()) GiveTransform(copier);
    });
  }

 private:
  static void GiveTransform(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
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
