/*
 * Reads and writes the per-occurrence records, orders them, and translates between a derive style
 * and its bit in the flags. Both Fields methods branch on the stored revision: older data goes to
 * OlderFields, and current data passes through one fixed sequence of calls. That sequence is the
 * stored layout, so moving a call changes the format. The sort key and the style table both depend
 * on the order in which their entries are declared.
 */
#include "module/derive/documents/assembly/legacy_occurrence_records.h"

#include "module/derive/documents/assembly/da_revisions.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/storage/meta_type_library.h"
#include "platform/model/assembly/node_ref.h"
#include "platform/model/documents/component.h"

TVQO_DEFINE(QoxDerivedOccInfo, "{27ECB60D-30C3-11D4-8519-00C04F6B9CE8}", .revision = 6,
            .reads_older = {0, 1, 2, 3, 4, 5});
TVQO_DEFINE(QoxDerivedInfoPerOcc, "{37635605-2D2F-4E3F-9B8C-7A73892221D7}", .revision = 5,
            .reads_older = {0, 1, 2, 3, 4}, .ignores_base_failure = true);

namespace {

struct StyleBit {
  uint32_t style;
  uint32_t bit;
};
// In the order in which they are tested.
constexpr StyleBit kStyleBits[] = {{1, 0x20}, {2, 0x40},     {16, 0x1000}, {32, 0x8000},
                                   {4, 0x80}, {64, 0x40000}, {8, 0x100}};

// The order of these values is the sort order, as the tuple compares them first.
enum class Standing { kNoOccurrence, kInEffect, kKnownByFeature, kUnknown };

// Parts that do not matter for a standing are left empty or 0, so two records without a path, or
// two of unknown standing, compare as equivalent. A suppressed occurrence counts like one not
// found, and its feature decides: chrono id 12 sorts before 40.
std::tuple<Standing, QoxPassiveOccPath, uint32_t> SortKeyOf(const QoxDerivedOccInfo* info) {
  if (!info || info->path.empty()) return {Standing::kNoOccurrence, {}, 0};
  const QoxOccurrencePtr occurrence = info->GetOccurrence();
  if (occurrence && !occurrence->IsSuppressed()) return {Standing::kInEffect, info->path, 0};
  if (!info->occ_feature) return {Standing::kUnknown, {}, 0};
  return {Standing::kKnownByFeature, {}, info->occ_feature.Peek()->GetChronoId()};
}

}  // namespace

QoxOccurrencePtr QoxDerivedOccInfo::GetOccurrence() const {
  return QoxOccurrenceUtil::GetOccurrence(source_root, path);
}

void QoxDerivedOccInfo::Fields(ZmoFields& f) {
  if (f.Revision() < kOccInfoRevisionCurrent) return OlderFields(f);
  f(source_root);
  f(path);
  f(transform);
  f(boolean_op);
  f(occ_feature);
  f(failed_flag);
}

bool QoxDerOccCompare::operator()(const ZmoRef<QoxDerivedOccInfo>& a,
                                  const ZmoRef<QoxDerivedOccInfo>& b) const {
  return SortKeyOf(a.Peek()) < SortKeyOf(b.Peek());
}

uint32_t QoxDerivedInfoPerOcc::GetDeriveStyle() const {
  // The first row with a set bit wins: flags 0x1040 give style 2, because 0x40 is tested before
  // 0x1000. With no style bit set the answer is 1.
  for (const auto& [style, bit] : kStyleBits)
    if (flags & bit) return style;
  return kStyleBits[0].style;
}

void QoxDerivedInfoPerOcc::SetDeriveStyle(uint32_t style) {
  // Without this test an unknown style would match no row, and the loop would clear every style
  // bit. For a known one the other flags survive: style 4 turns 0x1041 into 0x81.
  if (std::ranges::count(kStyleBits, style, &StyleBit::style) == 0) return;
  for (const StyleBit& row : kStyleBits)
    flags = row.style == style ? flags | row.bit : flags & ~row.bit;
}

void QoxDerivedInfoPerOcc::Fields(ZmoFields& f) {
  if (f.Revision() < kInfoPerOccRevisionCurrent) return OlderFields(f);
  f(object_node_ids);
  f(sketch2d_node_ids);
  f(sketch3d_node_ids);
  KupletFields(f);
  f(derived_collector);
  f(occ_collector);
  f(flags);
  f(transform);
}

void QoxDerivedInfoPerOcc::KupletFields(ZmoFields& f) {
  // A clone copies the map whole, so the 16-bit limit below does not apply to it.
  if (f.IsCloning()) return f(kuplet_interfaces);
  // Tested before the cast, since 32768 would become -32768 and the loop would then write no
  // entries.
  if (kuplet_interfaces.size() > size_t{std::numeric_limits<int16_t>::max()})
    return f.Fail(L"An occurrence has more than 32767 mating points, which cannot be stored.");

  // When reading, the stored count replaces this value in the next call.
  auto count = static_cast<int16_t>(kuplet_interfaces.size());
  f(count);
  auto stored = kuplet_interfaces.begin();
  for (int i = 0; i < count && !f.Failed(); ++i) {
    std::pair<WyxGUID, KupletInterfaces::mapped_type> entry;
    if (f.IsWriting()) entry = *stored++;
    f(entry);
    // The map keeps the first of two entries with the same source id.
    if (f.IsReading()) kuplet_interfaces.insert(entry);
  }
}
