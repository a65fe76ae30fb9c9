#include "module/storage/migration_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "module/storage/derived_assembly_steps.h"
#include "module/storage/feature_revisions.h"
#include "platform/base/text.h"

namespace {

// The re-architecture migrators destroy the packets of the earlier derives, so those that read the
// packets come before them; the clean-up of what the rebuilt derives leave comes after.
std::vector<QoxMigratorRow> MakeRows() {
  const auto step = [](std::wstring_view class_name, uint32_t number) {
    return ZmoMigrationStep{.number = number, .class_name = class_name};
  };
  // Names that occur more than once in the table are constants, so that the rows that read a
  // packet and the row that destroys it can't come to differ in spelling.
  constexpr std::wstring_view kDARearchPacket = L"QoxDARearchPacket";
  constexpr std::wstring_view kDARMMOccColPacket = L"QoxDARMMOccColRearchPacket";
  constexpr std::wstring_view kDPRearchPacket = L"QoxDPRearchPacket";
  constexpr std::wstring_view kParameterPacket = L"QoxDerivedParameterCopierPacket";
  constexpr std::wstring_view kAssembly = L"QoxDerivedAssembly";
  constexpr std::wstring_view kAssemblyCopier = L"QoxDerivedAssemblyCopier";
  constexpr std::wstring_view kPartCopier = L"QoxDerivedPartCopier";
  // Position is the running order. The rows that only read QoxDARearchPacket stand at indexes 5,
  // 7, 8 and 9, ahead of its destroyer at 10; those that only read QoxDPRearchPacket stand at 12,
  // 14 and 15, ahead of 19. A new reader has to go above the destroying row too.
  return {
      // Key builders and features of the current derives.
      {.name = L"QoxLeakingBodyOccFeatKeyBuilderMigrator"},
      {.name = L"QoxOlkDerSBInstBrowserAttrMigrator"},
      {.name = L"QoxDerCompSurfStateMigrator"},
      {.name = L"QoxChangeBodyInitiallizerStatesForMultiBody",
       .steps = {step(L"QoxFeature", TvxFeatureRevision::kBodySets)}},
      // Derived assemblies of older releases.
      {.name = L"QoxDATransformMigrator",
       .steps = {step(kAssemblyCopier, QoxDAMigrationStep::kCopierTransform)}},
      {.name = L"QoxDerivedAssemblyCopierMigrator",
       .steps = {step(kAssemblyCopier, QoxDAMigrationStep::kCopierRecords)},
       .reads = {kDARearchPacket}},
      {.name = L"QoxDAECOBrowserMigrator",
       .steps = {step(kAssembly, QoxDAMigrationStep::kAssemblyFirstBrowser)}},
      {.name = L"QoxDATopLevelBrowserMigrator",
       .steps = {step(kAssembly, QoxDAMigrationStep::kAssemblyOwnObjects)},
       .reads = {kDARearchPacket}},
      {.name = L"QoxDAMultibodyBrowserMigrator",
       .steps = {step(kAssembly, QoxDAMigrationStep::kAssemblyOneBody),
                 step(L"QoxDerivedOccDataCollector", QoxDAMigrationStep::kOldestFolder)},
       .reads = {kDARearchPacket}},
      {.name = L"QoxDerivedAssemblyBrowserMigrator",
       .steps = {step(kAssembly, QoxDAMigrationStep::kAssemblyFoldersBesideFeatures)},
       .reads = {kDARearchPacket}},
      {.name = L"QoxDARearchMigrator",
       .reads = {kDARearchPacket, kDARMMOccColPacket},
       .destroys = {kDARearchPacket, kDARMMOccColPacket},
       .needs_sources = true},
      // Derived parts of older releases.
      {.name = L"QoxDerivedPartCopierMigrator", .steps = {step(kPartCopier, 0)}},
      // The keys of these maps are source nodes: they ask them their node ids.
      {.name = L"QoxDerivedPartRemoveReferencesMigrator",
       .steps = {step(kPartCopier, 2)},
       .reads = {kDPRearchPacket},
       .needs_sources = true},
      {.name = L"QoxDerivedParameterRemoveReferencesMigrator",
       .steps = {step(L"QoxDerivedParameterCopier", 0)},
       .reads = {kParameterPacket},
       .destroys = {kParameterPacket},
       .needs_sources = true},
      {.name = L"QoxDPKupletsMigrator",
       .steps = {step(kPartCopier, 5)},
       .reads = {kDPRearchPacket}},
      {.name = L"QoxDPBodiesMigrator",
       .steps = {step(kPartCopier, 13)},
       .reads = {kDPRearchPacket}},
      {.name = L"QoxDPCStateMigrator"},
      {.name = L"QoxAttachBodyAttributeMigrator", .steps = {step(kPartCopier, 15)}},
      {.name = L"QoxDPECOBrowserMigrator", .steps = {step(kPartCopier, 16)}},
      {.name = L"QoxDPRearchMigrator",
       .reads = {kDPRearchPacket},
       .destroys = {kDPRearchPacket},
       .needs_sources = true},
      {.name = L"QoxOrphanedDPMigrator"},
      {.name = L"QoxRootKeyBuilderDPMigrator"},
      {.name = L"QoxSharedStateDPMigrator"},
      {.name = L"QoxOlkDerSketchCntPntMigrator"},
      {.name = L"QoxPartLinkDeleteMigrator", .steps = {step(L"QoxPartLink", 0)}},
  };
}

// A row that waits for its migrator takes its contexts meanwhile, so that what they gather is
// refused by name rather than left as its release wrote it.
class QoxMigratorToCome : public ZmoSegmentMigrator {
 public:
  explicit QoxMigratorToCome(const QoxMigratorRow& row)
      : ZmoSegmentMigrator(QoxMigrationPlan::Traits(row.name)) {}

  void Migrate(ZmoSegmentMigrationContextZmoRef* context) override {
    // The count is checked first because the report needs an object 0. One report stands for
    // everything that the context has gathered.
    if (!context || context->Objects() == 0) return;
    (void)Zmo::MigrationNotSupported(nullptr, context->Object(0),
                                     L"its upgrade by " + Name() + L" is not in this release.");
  }
};

std::vector<std::unique_ptr<QoxMigratorToCome>>& MakeMigratorsToCome() {
  static std::vector<std::unique_ptr<QoxMigratorToCome>> waiting;
  for (const QoxMigratorRow& row : QoxMigrationPlan::Rows())
    if (row.to_come) waiting.push_back(std::make_unique<QoxMigratorToCome>(row));
  return waiting;
}

[[maybe_unused]] const auto& g_migrators_to_come = MakeMigratorsToCome();

}  // namespace

namespace QoxMigrationPlan {

const std::vector<QoxMigratorRow>& Rows() {
  // A function-local static is ready whenever it is first asked for, even by the initializer of a
  // static in another source file that calls Traits.
  static const std::vector<QoxMigratorRow> rows = MakeRows();
  return rows;
}

ZmoMigratorTraits Traits(std::wstring_view name) {
  const auto& rows = Rows();
  const auto row = std::ranges::find(rows, name, &QoxMigratorRow::name);
  if (row == rows.end()) {
    std::fprintf(stderr, "The migrator %s has no row in the migration plan.\n",
                 Wyx::ToUtf8(std::wstring(name)).c_str());
    std::abort();
  }
  // The index is multiplied by this: QoxDerivedAssemblyBrowserMigrator at index 9 gets 90 and
  // QoxDARearchMigrator at 10 gets 100. Inserting a row raises the order of every row below it by
  // 10.
  constexpr int kOrderStep = 10;
  return {.name = std::wstring(name),
          .order = static_cast<int>(row - rows.begin()) * kOrderStep,
          .steps = row->steps,
          .needs_linked_documents = row->needs_sources};
}

}  // namespace QoxMigrationPlan
