// Old data that has no place in the current class, parked under its owner until a migrator takes
// it. An owner may have packets of several classes, and may be null. Each load has its own
// packets, and destroys those that are left when its loading contexts have completed.
//
//   struct QoxOldMaps : ZmoMigrationPacket { std::map<ZmoRef<>, ZmoRef<>> sources; };
//   f(Zmo::Packet<QoxOldMaps>(this).sources);                   // in Fields
//   if (auto* packet = Zmo::FindPacket<QoxOldMaps>(copier)) {   // in the migrator
//     ...
//     Zmo::DestroyPacket(packet);
//   }
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

#include "platform/storage/ref.h"

class ZmoMigrationPacketManager;

class ZmoMigrationPacket {
 public:
  ZmoMigrationPacket() = default;
  ZmoMigrationPacket(const ZmoMigrationPacket&) = delete;
  // May destroy objects.
  virtual ~ZmoMigrationPacket() = default;

  // The innermost load's; outside a load, one for the process.
  static ZmoMigrationPacketManager& GetManager();

  const ZmoRef<>& Owner() const { return owner_; }

 private:
  friend class ZmoMigrationPacketManager;

  ZmoRef<> owner_;
};

class ZmoMigrationPacketManager {
 public:
  ZmoMigrationPacket& Add(const ZmoRefBase& owner, std::unique_ptr<ZmoMigrationPacket> packet);
  // In the order in which they were added.
  std::vector<ZmoMigrationPacket*> PacketsOf(const ZmoRefBase& owner) const;
  void Destroy(const ZmoMigrationPacket* packet);
  void DestroyOwnedIn(const ZmoSegment& segment);
  void Clear();
  size_t Size() const { return packets_.size(); }

 private:
  std::multimap<ZmoRefBase, std::unique_ptr<ZmoMigrationPacket>> packets_;
};

namespace Zmo {

template <typename P>
P* FindPacket(const ZmoRefBase& owner) {
  for (ZmoMigrationPacket* packet : ZmoMigrationPacket::GetManager().PacketsOf(owner))
    if (auto* typed = dynamic_cast<P*>(packet)) return typed;
  return nullptr;
}

// Finds the owner's packet of that class, or makes it.
template <typename P>
P& Packet(const ZmoRefBase& owner) {
  if (P* found = FindPacket<P>(owner)) return *found;
  return static_cast<P&>(ZmoMigrationPacket::GetManager().Add(owner, std::make_unique<P>()));
}

// Does nothing for null.
void DestroyPacket(const ZmoMigrationPacket* packet);

}  // namespace Zmo
