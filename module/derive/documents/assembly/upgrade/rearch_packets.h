// What an earlier release stored for a derived assembly and that has no place in today's classes.
// Loading parks it here, under the object that held it, until the upgrade that rebuilds the derive
// has taken it. None of these is ever stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "module/derive/documents/upgrade/packet_of.h"
#include "platform/derive/boolean_op.h"
#include "platform/storage/migration_packet.h"

class QoxBody;
class QoxComponent;
class QoxDerivedAssemblyCopier;
class QoxDerivedInfoPerOcc;
class QoxDerivedOccDataCollector;
class QoxDerivedOccInfo;
class QoxNode;
class QoxStoredOccurrence;

// The old occurrence maps of one copier, keyed by the occurrences as they were stored.
class QoxDARearchPacket : public ZmoMigrationPacket {
 public:
  using Occurrence = ZmoRef<QoxStoredOccurrence>;
  struct Color {
    std::wstring name;
    bool is_override = false;
    bool operator==(const Color&) const = default;
  };

  // Null when the owner has none and `create` is false. The owner may be null: a derived assembly
  // whose copier is not reachable yet parks what it knows there.
  template <typename Copier = QoxDerivedAssemblyCopier>
  static QoxDARearchPacket* get(const Copier* owner, bool create) {
    return QoxPacketOf<QoxDARearchPacket>(owner, create);
  }
  static QoxDARearchPacket* get(std::nullptr_t, bool create) {
    return QoxPacketOf<QoxDARearchPacket>(nullptr, create);
  }
  // Releases the old occurrences completely and destroys the old records; the cached bodies stay.
  ~QoxDARearchPacket() override;

  // Per body occurrence: its record of transform, boolean and feature. The packet owns the records.
  std::map<Occurrence, ZmoRef<QoxDerivedOccInfo>> OccInfos;
  // Cached bodies by source component, as the oldest layout kept them.
  std::map<ZmoRef<QoxComponent>, ZmoRef<QoxBody>> CompCachedBodies;
  std::map<Occurrence, ZmoRef<QoxBody>> OccCachedBodies;
  // Per occurrence that brought other objects than bodies. The packet owns the records.
  std::map<Occurrence, ZmoRef<QoxDerivedInfoPerOcc>> OccObjInfos;
  std::map<Occurrence, Color> OccColors;
  // From source node id to target node id.
  std::map<Occurrence, std::map<uint32_t, uint32_t>> OccMaintainedIds;
  QoxDerivedBooleanOp BooleanOp{QoxDerivedBooleanOp::kJoin, QoxDerivedBooleanOp::kDefaultScope,
                                QoxDerivedBooleanOp::kSingleBodyStyle};
  // Read by some old layouts, and of no use since.
  ZmoRef<> StoredRef;
  bool WorkingBodyMode = false;
  // Old nodes that the new architecture has no place for.
  std::vector<ZmoRef<QoxNode>> DeadWeight;
};

// The object that an occurrence folder of a reduced-memory derive referred to in the oldest
// layouts.
class QoxDARMMOccColRearchPacket : public ZmoMigrationPacket {
 public:
  template <typename Collector = QoxDerivedOccDataCollector>
  static QoxDARMMOccColRearchPacket* get(const Collector* owner, bool create) {
    return QoxPacketOf<QoxDARMMOccColRearchPacket>(owner, create);
  }

  ZmoRef<> StoredObject;
};

// The copier that an old occurrence feature held as its first state.
class QoxDerivedOccFeaturePacket : public ZmoMigrationPacket {
 public:
  // The owner is the feature, which stands above this layer.
  static QoxDerivedOccFeaturePacket* get(const ZmoRefBase& feature, bool create) {
    return QoxPacketOf<QoxDerivedOccFeaturePacket>(feature, create);
  }

  ZmoRef<QoxDerivedAssemblyCopier> Copier;
};

// The colour that an occurrence record of two old revisions kept itself.
class QoxDerivedOccInfoPacket : public ZmoMigrationPacket {
 public:
  template <typename Record = QoxDerivedOccInfo>
  static QoxDerivedOccInfoPacket* get(const Record* owner, bool create) {
    return QoxPacketOf<QoxDerivedOccInfoPacket>(owner, create);
  }

  std::wstring ColorName;
  bool ColorIsOverride = false;
};

// The single body object of a reduced-memory copier of one old revision, which nothing needs now:
// destroying the packet deletes it.
class QoxRMMBodyPacket : public ZmoMigrationPacket {
 public:
  template <typename Copier = QoxDerivedAssemblyCopier>
  static QoxRMMBodyPacket* get(const Copier* owner, bool create) {
    return QoxPacketOf<QoxRMMBodyPacket>(owner, create);
  }
  ~QoxRMMBodyPacket() override;

  ZmoRef<> Body;
};
