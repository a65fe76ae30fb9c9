#include "module/derive/upgrade/da_rearch_migrator.h"

#include <memory>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/derive/shrinkwrap/assembly_root_node.h"
#include "module/resources/message_ids.h"
#include "module/storage/migration_plan.h"

namespace {

constexpr const char* kSource = "Derived/DerivedAssembly";

// The old features stay, as stored; the derive says that they no longer follow the source.
void ReportNotRebuilt(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
  const auto assembly = copier ? copier->GetDerivedAssembly() : nullptr;
  if (!assembly) return;
  const std::wstring label = assembly->GetLabel();
  assembly->AddFailure(label,
                       WyxResult::PostResultN(TvxMessage::kOldDeriveNotRebuilt, kSource, {label}));
}

[[maybe_unused]] const QoxDARearchMigrator g_migrator;

}  // namespace

QoxDARearchMigrator::QoxDARearchMigrator()
    : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDARearchMigrator")) {}

void QoxDARearchMigrator::Migrate(ZmoSegmentMigrationContextZmoRef* context) {
  if (!context) return;
  for (size_t i = 0; i < context->Objects(); ++i) {
    const auto copier = ZmoCast<QoxDerivedAssemblyCopier>(context->Object(i));
    QoxDARearchPacket* packet = copier ? QoxDARearchPacket::get(copier.Peek(), false) : nullptr;
    if (!packet) continue;
    auto root = std::make_unique<TvxRootDANode>();
    const bool rebuilt = root->MigrateFrom(copier, packet);
    root.reset();
    // The packet holds the only copy of the old records: what failed is said before they go.
    if (!rebuilt) ReportNotRebuilt(copier);
    Zmo::DestroyPacket(packet);
    if (copier) copier->ClearRecomputeNodes();
  }
}
