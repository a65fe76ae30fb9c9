/*
 * Opens a part, checks its sources, computes it, saves it and reports, in that order. With
 * `break_link` the links are cut after a first compute and the part is computed again.
 */
#include "host/commands/update.h"

#include <fmt/core.h>

#include <chrono>

#include "host/commands/derive_target.h"
#include "host/commands/summary.h"
#include "host/document_files.h"
#include "module/front/deriving.h"
#include "platform/base/text.h"
#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/model/core/fragment.h"
#include "platform/model/diagnoses/hospital.h"
#include "platform/model/documents/document.h"
#include "platform/model/documents/part.h"
#include "platform/model/features/feature_util.h"
#include "platform/model/parameters/parameter_util.h"

namespace {

// Parameters that are linked without a derive around them stay as ordinary ones.
void BreakParameterLinks(const ZmoRef<QoxPart>& part) {
  for (const auto& copier : part->GetFragment()->GetNodesOf<QoxDerivedParameterCopier>()) {
    for (const auto& parameter : copier->GetParameters(DerivedSide::kTarget)) {
      // The parameters are released and cleared of their diagnoses while the copier can still name
      // them; the copier is deleted last.
      QoxParamUtil::ReleaseDerivedParameter(parameter);
      WyxHospital::DischargePatient(parameter);
      parameter->SetHealthy();
    }
    QoxFeatureUtil::DeleteNodes({copier});
  }
}

WyxResult BreakLinks(const ZmoRef<QoxPart>& part) {
  BreakParameterLinks(part);
  for (const auto& copier : part->GetFragment()->GetNodesOf<QoxDerivedCopier>()) {
    const auto derive = copier->GetDerivedCollector();
    if (!derive || derive->IsLinkBroken()) continue;
    // The first failure stops the loop with earlier links already broken in memory, and Update
    // then returns before it saves.
    if (const WyxResult result = copier->BreakLink(); !result.IsOk()) return result;
    fmt::print("Broke the link to {}.\n", Wyx::ToUtf8(derive->GetLabel()));
  }
  return {};
}

}  // namespace

WyxResult Update(const UpdateOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  ZmoRef<QoxPart> part;
  if (const WyxResult opened = OpenPart(WyxPath::FromSystem(options.target), part); !opened.IsOk())
    return opened;
  const WyxResult sources = CheckSources(part);
  if (!sources.IsOk() && !options.break_link) return sources;

  if (!options.break_link) RetryFailures(part);
  // This record and the flag below describe the part before the compute, which may change both, so
  // they have to be taken ahead of it.
  const OccurrenceRecords before = RecordOccurrences(part);
  const bool was_behind = part->GetFragment()->IsBehind();
  // With sources that failed to open, which only `break_link` lets through, this compute is
  // skipped and counts as a success.
  WyxResult computed = sources.IsOk() ? ComputePart(part) : WyxResult();
  if (options.break_link) {
    if (const WyxResult broken = BreakLinks(part); !broken.IsOk()) return broken;
    // The second compute runs in any case, but its result is kept only if the first succeeded, so
    // the earliest failure is the one reported.
    if (const WyxResult rest = ComputePart(part); computed.IsOk()) computed = rest;
  }
  // Saved ahead of the test of `computed`, so that a failed compute still reaches the file.
  if (const WyxResult saved = SaveDocuments({part}); !saved.IsOk()) return saved;
  if (!computed.IsOk()) return computed;
  if (was_behind || options.break_link)
    PrintSummary("Updated " + Wyx::ShownPath(options.target), part, start, before);
  else
    fmt::print("{} is up to date.\n", Wyx::ShownPath(options.target));
  return computed;
}
