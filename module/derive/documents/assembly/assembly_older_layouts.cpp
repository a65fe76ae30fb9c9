// How older releases stored the derived assembly and its occurrence folders. The oldest collectors
// kept their copier, name and options themselves, in two option words of another bit order.
#include "module/derive/documents/assembly/derived_assembly.h"

#include <array>
#include <optional>
#include <string>

#include "module/derive/documents/assembly/da_revisions.h"
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"
#include "module/storage/derived_assembly_steps.h"
#include "platform/base/guid.h"
#include "platform/model/bodies/body.h"
#include "platform/storage/fields.h"
#include "platform/storage/migrator.h"

namespace {

using namespace QoxDARevision;

// Object flags that the oldest collectors set or cleared as they were read.
constexpr uint32_t kOldCollector = 0x800000;
constexpr uint32_t kRestructurePending = 0x1000000;
// A derive flag that every upgraded collector carries.
constexpr uint32_t kUpgradedCollector = 0x800;
// The birthdays by which the compute knows the algorithms of the oldest collectors.
constexpr int32_t kBirthdayOfOldCollector = -3;
constexpr int32_t kBirthdayOfRestructured = -2;
constexpr int32_t kBirthdayOfTen = -1;

struct BitMove {
  uint32_t old_bit;
  uint32_t new_bit;
};
// Every other bit of the first word is dropped; the second word counts only in its low byte.
constexpr std::array<BitMove, 8> kFirstWord{{{0x1, 0x1},
                                             {0x2, 0x100000},
                                             {0x4, 0x200000},
                                             {0x8, 0x400000},
                                             {0x10, 0x800000},
                                             {0x20, 0x2},
                                             {0x80, 0x1000000},
                                             {0x100, 0x10}}};
constexpr std::array<BitMove, 8> kSecondWord{{{0x1, 0x4},
                                              {0x2, 0x8},
                                              {0x4, 0x20},
                                              {0x8, 0x400},
                                              {0x10, 0x40},
                                              {0x20, 0x80},
                                              {0x40, 0x100},
                                              {0x80, 0x200}}};

uint32_t FlagWordOf(int32_t first, int32_t second) {
  uint32_t word = 0;
  for (const auto& [old_bit, new_bit] : kFirstWord)
    if (static_cast<uint32_t>(first) & old_bit) word |= new_bit;
  for (const auto& [old_bit, new_bit] : kSecondWord)
    if (static_cast<uint32_t>(second) & 0xFF & old_bit) word |= new_bit;
  return word;
}

// The step contexts in which old collectors wait for the migrators that the plan binds to them.
struct Steps {
  uint16_t first_revision;
  uint16_t last_revision;
  std::array<std::optional<uint32_t>, 2> steps;
};
using namespace QoxDAMigrationStep;
constexpr std::array<Steps, 5> kAssemblySteps{
    {{0, 0, {kAssemblyFirstBrowser, std::nullopt}},
     {1, 1, {kAssemblyFirstBrowser, kAssemblyOneBody}},
     {2, 2, {kAssemblyOwnObjects, kAssemblyOneBody}},
     {3, 6, {kAssemblyOneBody, std::nullopt}},
     {7, 8, {kAssemblyFoldersBesideFeatures, std::nullopt}}}};

void EnrolInStep(const ZmoRefBase& object, ZmoMetaContext& context, uint32_t step) {
  if (auto* steps =
          Zmo::SegmentMigrationContextZmoRef(Zmo::SegmentOf(object), context.GetMT(), step))
    steps->Add(object);
}

// Whether the re-architecture still has a use for what an old folder referred to: the body object
// that a reduced-memory derive showed.
bool IsWantedByUpgrade(const ZmoRef<>& stored) { return ZmoIs<QoxBody>(stored); }

}  // namespace

void QoxDerivedAssembly::OlderFields(ZmoFields& f) {
  const uint16_t revision = f.Revision();
  QoxShrinkwrapSettings& settings = shrinkwrap_;
  if (revision < kAssemblyRestructured) {
    ZmoRef<QoxDerivedCopier> copier;
    std::wstring name;
    int32_t first = 0;
    int32_t second = 0;
    f(copier);
    f(name);
    f(first);
    f(second);
    f.Dropped<WyxGUID>();
    if (revision >= kAssemblyDesignView) {
      std::wstring design_view;
      f(design_view);
      SetDV(std::move(design_view));
    }
    if (f.Failed()) return;
    SetLabel(std::move(name));
    SetDerivedCopier(copier);
    SetFlagWord(FlagWordOf(first, second));
    // The setup is a bit of that word: it is asked for once the word is in place.
    if (revision < kAssemblySharedStateKnown) SetSharedStateSetup(true);
    SetBirthday(static_cast<uint32_t>(kBirthdayOfOldCollector));
    SetFlag(kOldCollector);
    UnsetFlag(kRestructurePending);
    SetFlagWord(GetFlagWord() | kUpgradedCollector);
    return;
  }
  if (revision < kAssemblyOwnOptionsGone) {
    std::wstring design_view;
    f(design_view);
    SetDV(std::move(design_view));
  }
  if (revision >= kAssemblyShrinkwrap) {
    f(settings.small_part_size_ratio);
    f(settings.max_hole_perimeter);
    f(settings.min_hole_perimeter);
    f(settings.visibility_percent);
    f(settings.flags);
  }
  if (revision >= kAssemblyFilletsAndChamfers) {
    f(settings.max_fillet_radius);
    f(settings.max_chamfer_distance);
  }
  if (revision >= kAssemblyRenamePrefix) f(settings.rename_prefix);
  if (revision >= kAssemblyBBoxDiagonal) f(settings.bbox_diagonal);
  if (f.Failed() || revision >= kAssemblyFlagWordKept) return;
  if (revision <= kAssemblyOwnOptionsGone) {
    if (revision < kAssemblyBirthdayOfTen)
      SetBirthday(static_cast<uint32_t>(kBirthdayOfRestructured));
    else if (revision == kAssemblyBirthdayOfTen)
      SetBirthday(static_cast<uint32_t>(kBirthdayOfTen));
    UnsetFlag(kOldCollector | kRestructurePending);
  }
  SetFlagWord(GetFlagWord() | kUpgradedCollector);
}

void QoxDerivedAssembly::ZeroSettingsNotStoredAt(uint16_t revision) {
  QoxShrinkwrapSettings& settings = shrinkwrap_;
  if (revision < kAssemblyShrinkwrap) {
    settings = {};
    return;
  }
  settings.max_cut_loop_perimeter = 0;
  if (revision < kAssemblyBBoxDiagonal) settings.bbox_diagonal = 0;
  if (revision < kAssemblyRenamePrefix) settings.rename_prefix.clear();
  if (revision < kAssemblyFilletsAndChamfers) {
    settings.max_fillet_radius = 0;
    settings.max_chamfer_distance = 0;
  }
}

WyxResult QoxDerivedAssembly::PostRestoreMigrate(ZmoMetaContext& context) {
  const uint16_t revision = context.Revision();
  constexpr uint16_t kZeroedBeforeEnrolment = 7;
  if (revision == kZeroedBeforeEnrolment) ZeroSettingsNotStoredAt(revision);
  for (const Steps& row : kAssemblySteps) {
    if (revision < row.first_revision || revision > row.last_revision) continue;
    for (const std::optional<uint32_t>& step : row.steps)
      if (step) EnrolInStep(this, context, *step);
  }
  ZeroSettingsNotStoredAt(revision);

  const ZmoRef<QoxDerivedCopier>& copier = GetDerivedCopier();
  constexpr uint16_t kLastMarkingCopier = 9;
  if (revision <= kLastMarkingCopier && IsOutOfDate() && copier) copier.Get()->MarkEdited();
  if (revision <= kAssemblyOwnOptionsGone) {
    // The copier may not be reachable yet; its packet is then parked under no owner.
    const auto* typed = dynamic_cast<const QoxDerivedAssemblyCopier*>(copier.GetUncheckedTarget());
    QoxDARearchPacket* packet = QoxDARearchPacket::get(typed, true);
    if (packet) packet->WorkingBodyMode = shrinkwrap_.Has(ShrinkwrapFlag::kLegacySingleBody);
  }
  EnrolInLoadingContext();
  return {};
}

WyxResult QoxDerivedOccDataCollector::PostRestoreMigrate(ZmoMetaContext& context) {
  if (context.Revision() == 0) EnrolInStep(this, context, kOldestFolder);
  QoxDARMMOccColRearchPacket* packet = QoxDARMMOccColRearchPacket::get(this, false);
  if (packet && !IsWantedByUpgrade(packet->StoredObject)) Zmo::DestroyPacket(packet);
  return {};
}
