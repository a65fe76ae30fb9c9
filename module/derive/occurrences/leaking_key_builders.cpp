// An earlier release left the key builders of some occurrences in the file after their entities had
// left the tree. Those that no feature needs are dropped on loading.
#include <set>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/storage/migration_plan.h"

namespace {

class QoxLeakingBodyOccFeatKeyBuilderMigrator : public ZmoSegmentMigrator {
 public:
  QoxLeakingBodyOccFeatKeyBuilderMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxLeakingBodyOccFeatKeyBuilderMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    std::set<ZmoRef<QoxDerivedAssembly>> visited;
    std::set<ZmoRef<QoxBodyOccFeatKeyBuilder>> in_use;
    for (size_t i = 0; context && i < context->Objects(); ++i) {
      const auto key = ZmoCast<QoxBodyOccFeatKeyBuilder>(context->Object(i));
      const auto ent = key ? key->GetParent() : nullptr;
      if (!ent || ent->GetParent()) continue;
      if (const auto assembly = key->GetDA(); assembly && visited.insert(assembly).second) {
        for (const auto& feature : assembly->GetOccurrenceFeatures())
          in_use.insert(ZmoCast<QoxDerivedOccFeature>(feature)->GetKeyBuilder());
      }
      if (!in_use.contains(key)) Zmo::Destroy(ent);
    }
  }
};

QoxLeakingBodyOccFeatKeyBuilderMigrator g_migrator;

}  // namespace

WyxResult QoxBodyOccFeatKeyBuilder::PostRestoreMigrate(ZmoMetaContext&) {
  if (auto* context = Zmo::SegmentMigrationContextZmoRef(GetSegment(), &g_migrator))
    context->Add(this);
  return {};
}
