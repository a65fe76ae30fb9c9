/*
 * Takes down, for each live derive of a part, the occurrence paths it last saw and the ones that
 * cut, keyed by the derive. Update does this before it computes, and PrintSummary later holds the
 * record against the new occurrences.
 */
#include "host/commands/occurrence_record.h"

#include "host/commands/derive_target.h"
#include "module/front/occurrence_choices.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/entity_iterator.h"

namespace {

// "Frame.qzj:1::Bore.qzk:2", as the derive labels an occurrence, becomes "Frame:1/Bore:2".
std::string ShownName(const std::wstring& label) {
  std::wstring shown;
  // When no "::" is left, `end` is the label's size, so `begin` lands past it and the loop ends.
  for (size_t begin = 0; begin <= label.size();) {
    const size_t end = std::min(label.find(L"::", begin), label.size());
    std::wstring level = label.substr(begin, end - begin);
    const size_t number = level.rfind(L':');
    // In "Frame.qzj:1" the colon is at 9 and the last dot before it at 5, so four characters go
    // and "Frame:1" stays.
    const size_t extension = level.rfind(L'.', number);
    if (number != level.npos && extension != level.npos) level.erase(extension, number - extension);
    shown += (shown.empty() ? L"" : L"/") + level;
    begin = end + 2;
  }
  return Wyx::ToUtf8(shown);
}

}  // namespace

OccurrenceRecords RecordOccurrences(const ZmoRef<QoxPart>& part) {
  OccurrenceRecords records;
  for (const auto& derive : LiveDerivesOf(part)) {
    const auto copier = derive->GetDerivedCopier();
    if (!copier || !copier->GetRootEnt()) continue;
    // Made even when nothing was seen or cut. A derive without a copier or root gets no entry.
    OccurrenceRecord& record = records[derive];
    if (const auto seen = TvxSeenOccurrences::Of(derive))
      record.seen.insert(seen->Paths().begin(), seen->Paths().end());
    for (QoxBaseDerivedEntIterator it(copier->GetRootEnt()); !it.IsDone(); ++it) {
      const auto occurrence = ZmoCast<QoxBodyOccKeyBuilder>(it.GetKey());
      if (!occurrence) continue;
      const auto collector = occurrence->GetDataCollector();
      if (it.GetEnt()->GetState() == DerivedState::kCut && collector)
        record.cut.emplace(occurrence->GetSrcPath(), ShownName(collector->GetName()));
    }
  }
  return records;
}
