// The one lookup that the packets of derive upgrades share: the owner's packet of a class, made
// when asked for and missing. A derived part's packets and a derived assembly's alike answer
// their static get(owner, create) with it.
#pragma once

#include "platform/storage/migration_packet.h"

// Null when there is none and `create` is false.
template <typename P>
P* QoxPacketOf(const ZmoRefBase& owner, bool create) {
  if (P* found = Zmo::FindPacket<P>(owner)) return found;
  return create ? &Zmo::Packet<P>(owner) : nullptr;
}
