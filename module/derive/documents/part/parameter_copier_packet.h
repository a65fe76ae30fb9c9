// The parameter map of a parameter copier of the first layout, keyed by source parameter, parked
// while the document loads; a migrator keys it by node id and destroys the packet.
#pragma once

#include <map>

#include "module/derive/documents/upgrade/packet_of.h"
#include "platform/model/parameters/real.h"
#include "platform/storage/migration_packet.h"

class QoxDerivedParameterCopierPacket : public ZmoMigrationPacket {
 public:
  // The first packet of this class that the owner has; null when there is none.
  static QoxDerivedParameterCopierPacket* Find(const ZmoRefBase& owner) {
    return QoxPacketOf<QoxDerivedParameterCopierPacket>(owner, false);
  }

  // From a source parameter to the derived one made for it.
  std::map<ZmoRef<QoxReal>, ZmoRef<QoxReal>> parameters;
};
