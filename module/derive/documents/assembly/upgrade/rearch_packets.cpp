#include "module/derive/documents/assembly/upgrade/rearch_packets.h"

#include <set>

#include "module/derive/documents/assembly/derived_assembly.h"
#include "module/derive/documents/assembly/legacy_occurrence_records.h"
#include "module/derive/documents/assembly/upgrade/stored_occurrence.h"

namespace {

template <typename P>
P* PacketOf(const ZmoRefBase& owner, bool create) {
  if (P* found = Zmo::FindPacket<P>(owner)) return found;
  return create ? &Zmo::Packet<P>(owner) : nullptr;
}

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

QoxDARearchPacket* QoxDARearchPacket::get(const QoxDerivedAssemblyCopier* owner, bool create) {
  return PacketOf<QoxDARearchPacket>(owner, create);
}

QoxDARearchPacket::~QoxDARearchPacket() {
  std::set<Occurrence> occurrences;
  Gather(OccInfos, occurrences);
  Gather(OccCachedBodies, occurrences);
  Gather(OccObjInfos, occurrences);
  Gather(OccColors, occurrences);
  Gather(OccMaintainedIds, occurrences);
  DestroyRecords(OccInfos);
  DestroyRecords(OccObjInfos);
  // Each map held a use of its keys; whatever else held one has let go by now.
  for (const Occurrence& occurrence : occurrences)
    while (occurrence) occurrence.Get()->Release();
}

QoxDARMMOccColRearchPacket* QoxDARMMOccColRearchPacket::get(const QoxDerivedOccDataCollector* owner,
                                                            bool create) {
  return PacketOf<QoxDARMMOccColRearchPacket>(owner, create);
}

QoxDerivedOccFeaturePacket* QoxDerivedOccFeaturePacket::get(const ZmoRefBase& feature, bool create) {
  return PacketOf<QoxDerivedOccFeaturePacket>(feature, create);
}

QoxDerivedOccInfoPacket* QoxDerivedOccInfoPacket::get(const QoxDerivedOccInfo* owner, bool create) {
  return PacketOf<QoxDerivedOccInfoPacket>(owner, create);
}

QoxRMMBodyPacket* QoxRMMBodyPacket::get(const QoxDerivedAssemblyCopier* owner, bool create) {
  return PacketOf<QoxRMMBodyPacket>(owner, create);
}

QoxRMMBodyPacket::~QoxRMMBodyPacket() {
  if (Body) Zmo::Destroy(Body);
}
