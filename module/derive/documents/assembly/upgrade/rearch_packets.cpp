/*
 * Tears down what loading parked for the upgrade: the records and stored occurrences of a rearch
 * packet, and the body of a reduced-memory packet.
 */
#include "module/derive/documents/assembly/upgrade/rearch_packets.h"

#include <set>

#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"

namespace {

template <typename Map>
void Gather(const Map& map, std::set<QoxDARearchPacket::Occurrence>& occurrences) {
  for (const auto& [occurrence, value] : map)
    if (occurrence) occurrences.insert(occurrence);
}

template <typename Map>
void DestroyRecords(const Map& map) {
  for (const auto& [occurrence, record] : map)
    if (record) Zmo::Destroy(record);
}

}  // namespace

QoxDARearchPacket::~QoxDARearchPacket() {
  // One occurrence may be a key in several maps. The set keeps it once, so the loop below does not
  // meet it again after its destruction.
  std::set<Occurrence> occurrences;
  Gather(OccInfos, occurrences);
  Gather(OccCachedBodies, occurrences);
  Gather(OccObjInfos, occurrences);
  Gather(OccColors, occurrences);
  Gather(OccMaintainedIds, occurrences);
  DestroyRecords(OccInfos);
  // The other maps hold no records to destroy: their values are bodies, colours or ids.
  DestroyRecords(OccObjInfos);
  // Each map held a use of its keys; whatever else held one has let go by now.
  for (const Occurrence& occurrence : occurrences)
    while (occurrence) occurrence.Get()->Release();
}

QoxRMMBodyPacket::~QoxRMMBodyPacket() {
  if (Body) Zmo::Destroy(Body);
}
