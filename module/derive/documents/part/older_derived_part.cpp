// The derived part as older releases stored it. Revisions 0 and 1 held the copier, the name and
// the options themselves, in an option word whose bits have since moved; up to revision 6 one more
// flag followed, which nothing reads any longer.
#include <array>
#include <utility>

#include "module/derive/documents/derived_part.h"
#include "platform/storage/database.h"
#include "platform/storage/fields.h"

namespace {

// Releases up to 9 packed the word's upper bits eight places lower.
constexpr uint32_t kLastReleaseWithPackedWord = 9;
constexpr uint32_t kPackedLowBits = 0x1F;
constexpr uint32_t kPackedHighBits = 0xFFE0;
constexpr uint32_t kPackedShift = 8;
constexpr uint32_t kUnpackedWordBits = 0xFF;

constexpr uint32_t kOldOutOfDate = 0x4;   // the first flag of revisions 0 and 1
constexpr uint32_t kOldLinkBroken = 0x8;  // the second
// Below revision 5 the bit of the associative design view meant the maintained colour.
constexpr uint32_t kOldMaintainColor = static_cast<uint32_t>(CollectorFlag::kAssocDV);

// Where each bit of the old option word went; the bits not listed are dropped.
constexpr std::array<std::pair<uint32_t, uint32_t>, 15> kOptionBits{{
    {0x1, 0x1},
    {0x2, 0x100000},
    {0x4, 0x200000},
    {0x8, 0x400000},
    {0x10, 0x800000},
    {0x20, 0x2},
    {0x80, 0x1000000},
    {0x100, 0x2000000},
    {0x200, 0x10},
    {0x2000, 0x2000},
    {0x4000, 0x4000},
    {0x8000, 0x8000},
    {0x10000, 0x10000},
    {0x20000, 0x20000},
    {0x40000, 0x40000},
}};

uint32_t UnpackedOptions(uint16_t revision, uint32_t word, const ZmoDatabase* database) {
  if (revision != 0 || !database) return word;
  if (database->WrittenBy().MajorRelease() <= kLastReleaseWithPackedWord)
    return ((word & kPackedHighBits) << kPackedShift) + (word & kPackedLowBits);
  return word & kUnpackedWordBits;
}

uint32_t FlagWordOf(uint16_t revision, bool out_of_date, bool link_broken, uint32_t word,
                    const ZmoDatabase* database) {
  uint32_t flags = (out_of_date ? kOldOutOfDate : 0) | (link_broken ? kOldLinkBroken : 0);
  const uint32_t options = UnpackedOptions(revision, word, database);
  for (const auto& [old_bit, new_bit] : kOptionBits)
    if (options & old_bit) flags |= new_bit;
  return flags;
}

}  // namespace

void QoxDerivedPart::ReadOlderLayout(ZmoFields& f) {
  constexpr uint16_t kRevisionWithCollectorBase = 2;
  constexpr uint16_t kRevisionWithAssocDV = 5;
  const uint16_t revision = f.Revision();
  if (revision < kRevisionWithCollectorBase) {
    ZmoRef<QoxDerivedCopier> copier;
    bool out_of_date = false, link_broken = false;
    std::wstring name;
    uint32_t word = 0;
    f(copier);
    f(out_of_date);
    f(link_broken);
    f(name);
    f(word);
    f.Dropped<bool>();
    f.Dropped<WyxGUID>();
    if (f.Failed()) return;
    SetDerivedCopier(copier);
    SetLabel(std::move(name));
    SetFlagWord(FlagWordOf(revision, out_of_date, link_broken, word, Zmo::DatabaseOf(this)) |
                kOldMaintainColor);
  } else {
    f.Dropped<bool>();
    if (revision == kRevisionWithCollectorBase) SetFlagWord(GetFlagWord() | kOldMaintainColor);
  }
  if (revision >= kRevisionWithAssocDV) return;
  Set(CollectorFlag::kMaintainColor, (GetFlagWord() & kOldMaintainColor) != 0);
  SetAssocDV(false);
}
