// What the derives of assemblies in a part held before it computes, so that its summary can warn of
// what the compute left out that nobody asked to leave out.
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/ref.h"

class QoxDerivedCollector;
class QoxPart;

struct OccurrenceRecord {
  // Every occurrence of the source that the derive saw when it last synchronized; none before a
  // synchronize of this release.
  std::set<QoxPassiveOccPath> seen;
  // Those that cut the part, with their names as show prints them.
  std::map<QoxPassiveOccPath, std::string> cut;
};
using OccurrenceRecords = std::map<ZmoRef<QoxDerivedCollector>, OccurrenceRecord>;

OccurrenceRecords RecordOccurrences(const ZmoRef<QoxPart>& part);
