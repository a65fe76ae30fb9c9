// What earlier releases stored for each occurrence of a derived assembly. Only loading makes these
// records, and only upgrades read them.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/derive/boolean_op.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/storage/object.h"

class QoxDerivedAssembly;
class QoxDerivedOccDataCollector;
class QoxNode;
class QoxSourceKey;

class QoxDerivedOccInfo : public ZmoIDed {
  ZMO_CLASS(QoxDerivedOccInfo, ZmoIDed);

 public:
  QoxDerivedOccInfo() = default;

  // Nothing when the path leads nowhere.
  QoxOccurrencePtr GetOccurrence() const;

  ZmoRef<QoxComponent> source_root;
  QoxPassiveOccPath path;
  ZuGeMatrix3d transform;
  QoxDerivedBooleanOp boolean_op;
  ZmoRef<QoxNode> occ_feature;
  uint32_t failed_flag = 0;

 private:
  void Fields(ZmoFields& f);
  void OlderFields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
};

// Records without a path come first; then those whose occurrence is in effect, by path; then the
// others by the age of their features; last those that have no feature either.
struct QoxDerOccCompare {
  bool operator()(const ZmoRef<QoxDerivedOccInfo>& a, const ZmoRef<QoxDerivedOccInfo>& b) const;
};

class QoxDerivedInfoPerOcc : public ZmoIDed {
  ZMO_CLASS(QoxDerivedInfoPerOcc, ZmoIDed);

 public:
  // From a source object to the id of the node that was derived from it.
  using NodeIds = std::map<ZmoRef<QoxSourceKey>, uint32_t>;
  // From the interface id of a source Kuplet to that of the derived one, with a checksum.
  using KupletInterfaces = std::map<WyxGUID, std::pair<WyxGUID, uint32_t>>;

  QoxDerivedInfoPerOcc() = default;

  // 1, 2, 4 ... 64, kept in `flags`. Setting any other number does nothing.
  uint32_t GetDeriveStyle() const;
  void SetDeriveStyle(uint32_t style);

  NodeIds object_node_ids;
  NodeIds sketch2d_node_ids;
  NodeIds sketch3d_node_ids;
  KupletInterfaces kuplet_interfaces;  // saving fails beyond 32767
  ZmoRef<QoxDerivedAssembly> derived_collector;
  ZmoRef<QoxDerivedOccDataCollector> occ_collector;
  uint32_t flags = 0;
  ZuGeMatrix3d transform;

 private:
  void Fields(ZmoFields& f);
  void KupletFields(ZmoFields& f);
  void OlderFields(ZmoFields& f);
  WyxResult PostRestoreMigrate(ZmoMetaContext& context);
};
