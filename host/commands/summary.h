// What a derive or an update leaves in a part, in a few lines for the person who ran it.
#pragma once

#include <chrono>
#include <string>

#include "host/commands/occurrence_record.h"
#include "platform/storage/ref.h"

class QoxPart;

// `what` begins the first line, as in "Derived Fixture.qzj into Bracket.qzk". Then come the bodies
// and their volume or area, each assembly's occurrences by what is done with them, the names of
// those that a shrinkwrap option left out, and the time since `start`. Warnings on standard error
// name what was left out unasked: a part that holds no body, and, against what the derives held
// `before`, an occurrence that came in excluded as the assembly around it is partly excluded, and
// one that cut the part and is gone from the source.
void PrintSummary(const std::string& what, const ZmoRef<QoxPart>& part,
                  std::chrono::steady_clock::time_point start,
                  const OccurrenceRecords& before = {});
