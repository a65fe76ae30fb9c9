/*
 * Stores packets by owner in a multimap, one manager for each load scope and one for use outside
 * loads. Since a packet's destructor may come back to the manager, removal goes through `extract`,
 * and no iterator is used after it.
 */
#include "platform/storage/migration_packet.h"

#include "platform/storage/internal/load_scope.h"
#include "platform/storage/internal/runtime.h"

ZmoMigrationPacketManager& ZmoMigrationPacket::GetManager() {
  ZmoLoadScope* scope = ZmoLoadScope::Innermost();
  return scope ? scope->packets : Immortal<ZmoMigrationPacketManager>();
}

ZmoMigrationPacket& ZmoMigrationPacketManager::Add(const ZmoRefBase& owner,
                                                   std::unique_ptr<ZmoMigrationPacket> packet) {
  packet->owner_ = owner;
  // Among equal keys a multimap inserts at the end, which gives PacketsOf its order.
  return *packets_.emplace(owner, std::move(packet))->second;
}

std::vector<ZmoMigrationPacket*> ZmoMigrationPacketManager::PacketsOf(
    const ZmoRefBase& owner) const {
  std::vector<ZmoMigrationPacket*> packets;
  for (auto [entry, last] = packets_.equal_range(owner); entry != last; ++entry)
    packets.push_back(entry->second.get());
  return packets;
}

// Each packet leaves the map before its destructor runs, since that may look for other packets.

void ZmoMigrationPacketManager::Destroy(const ZmoMigrationPacket* packet) {
  for (auto [entry, last] = packets_.equal_range(packet->Owner()); entry != last; ++entry) {
    if (entry->second.get() != packet) continue;
    packets_.extract(entry);
    return;
  }
}

void ZmoMigrationPacketManager::DestroyOwnedIn(const ZmoSegment& segment) {
  // Owners are collected first, because destructors may change the map during the walk. An owner
  // is listed once per packet, and extract takes one packet per call, so an owner of two is
  // extracted twice.
  std::vector<ZmoRefBase> owners;
  for (const auto& [owner, packet] : packets_)
    if (owner.IsDead() || owner.GetTargetSegment() == &segment) owners.push_back(owner);
  for (const ZmoRefBase& owner : owners) packets_.extract(owner);
}

// Starts again from the beginning each time, so packets that a destructor adds or removes are
// accounted for.
void ZmoMigrationPacketManager::Clear() {
  while (!packets_.empty()) packets_.extract(packets_.begin());
}

void Zmo::DestroyPacket(const ZmoMigrationPacket* packet) {
  if (packet) ZmoMigrationPacket::GetManager().Destroy(packet);
}
