// Old assembly derives kept no record of the objects other than bodies that each occurrence
// brought, and no folder for each occurrence in the browser. Both are made from the packet: a
// record for the assembly itself, and a record and a folder for each occurrence whose bodies the
// derive took.
#include <set>
#include <utility>

#include "module/derive/documents/assembly/derived_assembly_util.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/occurrences/body_occ_key_builder.h"
#include "module/derive/upgrade/da_migration_context.h"
#include "module/storage/migration_plan.h"

namespace {

using Packet = QoxDARearchPacket;

// The style of the record of the assembly itself, and the marks that an upgraded record carries.
constexpr uint32_t kAssemblyStyle = 1;
constexpr uint32_t kOfTheAssembly = 0x200;
constexpr uint32_t kOldMark = 0x8;
// Boolean types whose occurrences have no folder.
constexpr uint16_t kExcludedType = 4, kLeftOutType = 64;

// The assembly's own entry first, then as the records order themselves.
struct EntryOrder {
  bool operator()(const std::pair<Packet::Occurrence, ZmoRef<QoxDerivedOccInfo>>& a,
                  const std::pair<Packet::Occurrence, ZmoRef<QoxDerivedOccInfo>>& b) const {
    if (a.first.IsNull() != b.first.IsNull()) return a.first.IsNull();
    if (QoxDerOccCompare()(a.second, b.second)) return true;
    if (QoxDerOccCompare()(b.second, a.second)) return false;
    return a.first < b.first;
  }
};

ZmoRef<QoxDerivedInfoPerOcc> NewRecord(Packet& packet, const Packet::Occurrence& occurrence,
                                       const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
  const auto record = Zmo::New<QoxDerivedInfoPerOcc>(copier);
  ZmoRef<QoxDerivedInfoPerOcc>& entry = packet.OccObjInfos[occurrence];
  // The packet owns its records: one that is replaced goes.
  if (entry) Zmo::Destroy(entry);
  entry = record;
  return record;
}

class QoxDerivedAssemblyCopierMigrator : public ZmoSegmentMigrator {
 public:
  QoxDerivedAssemblyCopierMigrator()
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(L"QoxDerivedAssemblyCopierMigrator")) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    TvxDAMigration::ForEachOf<QoxDerivedAssemblyCopier>(context, MakeRecordsAndFolders);
  }

 private:
  static void MakeRecordsAndFolders(const ZmoRef<QoxDerivedAssemblyCopier>& copier) {
    const auto assembly = copier->GetDerivedAssembly();
    Packet* packet = TvxDAMigration::PacketOf(copier);
    if (!assembly || !packet) return;
    const std::set<std::pair<Packet::Occurrence, ZmoRef<QoxDerivedOccInfo>>, EntryOrder> entries(
        packet->OccInfos.begin(), packet->OccInfos.end());
    for (const auto& [occurrence, info] : entries) {
      if (occurrence.IsNull()) {
        const auto record = NewRecord(*packet, occurrence, copier);
        record->SetDeriveStyle(kAssemblyStyle);
        record->flags = (record->flags | kOfTheAssembly) & ~kOldMark;
        continue;
      }
      if (!occurrence || !info) continue;
      const uint16_t bool_type = info->boolean_op.GetBoolType();
      const auto feature = ZmoCast<QoxDerivedOccFeature>(info->occ_feature);
      if (bool_type == kExcludedType || bool_type == kLeftOutType || !feature) continue;
      const auto record = NewRecord(*packet, occurrence, copier);
      record->SetDeriveStyle(bool_type);
      record->flags &= ~(kOfTheAssembly | kOldMark);
      const auto folder =
          Zmo::New<QoxDerivedOccDataCollector>(copier, copier->GetFragment(), feature->GetName());
      record->occ_collector = folder;
      QoxDerivedAssyUtil::MoveOccCollectorInBrowser(assembly, folder);
    }
  }
};

[[maybe_unused]] const QoxDerivedAssemblyCopierMigrator g_migrator;

}  // namespace
