// What a derived-part copier of the earlier architecture held beside its key builders, parked while
// the document loads. The derived-part migrators bring it into node-id form, and the rebuild of the
// derive's tree binds each new key builder to the object that it names, then destroys the packet.
#pragma once

#include <cstdint>
#include <map>

#include "module/derive/documents/part/derived_sketch_info.h"
#include "platform/derive/boolean_op.h"
#include "platform/model/core/node.h"
#include "platform/model/interfaces/interface_id.h"
#include "platform/storage/migration_packet.h"

class QoxDerivedPartCopier;
class QoxDeselRowDescriptor;

// The Kuplet of a derive that a source Kuplet became: its id, and which of that id's Kuplets.
struct QoxDerivedKupletTarget {
  QoxInterfaceId id;
  uint32_t number = 0;

  bool operator==(const QoxDerivedKupletTarget&) const = default;
};

class QoxDPRearchPacket : public ZmoMigrationPacket {
 public:
  using NodeMap = std::map<ZmoRef<QoxNode>, ZmoRef<QoxNode>>;
  using IdMap = std::map<uint32_t, ZmoRef<QoxNode>>;
  using KupletMap = std::map<QoxInterfaceId, QoxDerivedKupletTarget, QoxInterfaceIdComp>;

  // The owner's packet; with `create`, a new one when it has none.
  static QoxDPRearchPacket* get(const ZmoRefBase& owner, bool create);

  // Destroys the sketch records that it owns.
  ~QoxDPRearchPacket() override;

  // The oldest layout keyed its maps by source node, not by node id.
  bool HasNodeMaps = false;
  // The old component instance from which the component definition is made again.
  ZmoRef<> CompDefSource;
  NodeMap SrcObjects;
  std::map<ZmoRef<QoxNode>, ZmoRef<QoxDerivedSketchInfo>> SrcSketchInfos;
  NodeMap SrcSketchGeoms;
  NodeMap SrcSketches3d;
  NodeMap SrcSketch3dGeoms;
  // The copier stored its own merge-faces option.
  bool HasMergeFaces = false;
  bool MergeFaces = false;
  bool WorkingBodyMode = false;
  // The one derived body of the single-body layout; it stands for the source's node 2.
  ZmoRef<QoxNode> SingleBody;
  // By source node id.
  IdMap Objects;
  std::map<uint32_t, ZmoRef<QoxDerivedSketchInfo>> SketchInfos;
  IdMap SketchGeoms;
  IdMap Sketches3d;
  IdMap Sketch3dGeoms;
  KupletMap Kuplets;
  // Set when the derive took one member of a part family.
  ZmoRef<QoxDeselRowDescriptor> FamletRow;
  std::map<uint32_t, uint32_t> MaintainedIds;
  IdMap Punches;
  ZmoRef<> PunchWires;
  IdMap BlockConstraints;
  IdMap Bodies;
  QoxDerivedBooleanOp BooleanOp{QoxDerivedBooleanOp::kJoin, QoxDerivedBooleanOp::kDefaultScope,
                                QoxDerivedBooleanOp::kSingleBodyStyle};
  bool SharedStateSetup = false;
  // Read from the latest old layouts, and used by nothing since.
  bool UnusedFlag = false;
  IdMap UnusedFirstIds;
  IdMap UnusedSecondIds;
};
