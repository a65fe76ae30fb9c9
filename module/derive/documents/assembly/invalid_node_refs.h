// The objects of a derived assembly whose source nodes could not be reached when they were made, as
// during an upgrade. Lookups go through it until the copier's next UpdateStructure applies it.
#pragma once

#include <cstdint>
#include <map>

#include "platform/storage/object.h"

class QoxDerivedCopier;
class QoxDerivedObjKeyBuilder;
class QoxNode;
class QoxSourceKey;

// A key builder that keeps derived geometry by the ids of its source nodes, as a sketch's does. The
// record gives it back the geometry whose source can be reached again.
class TvxSketchGeometryKeeper {
 public:
  // An entry that is there stays.
  virtual void AddSketchGeom(uint32_t source_id, const ZmoRef<QoxNode>& derived) = 0;

 protected:
  ~TvxSketchGeometryKeeper() = default;
};

class QoxDAInvalidNodeRefMigr : public ZmoIDed {
  ZMO_CLASS(QoxDAInvalidNodeRefMigr, ZmoIDed);

 public:
  QoxDAInvalidNodeRefMigr() = default;

  // `key` is a key builder, or derived sketch geometry. The record owns its source keys.
  void AddNodeRef(const ZmoRef<>& key, const ZmoRef<QoxSourceKey>& source);
  ZmoRef<QoxSourceKey> GetNodeRef(const ZmoRef<>& key) const;
  ZmoRef<QoxNode> GetSrcNode(const ZmoRef<>& key) const;
  // Both answer with the oldest key that fits.
  ZmoRef<QoxNode> FindTrgNode(const ZmoRef<QoxNode>& source) const;
  ZmoRef<> FindKeyOf(const ZmoRef<QoxSourceKey>& source) const;

  // Gives the key builders the source nodes that can be reached now, and forgets all entries.
  void ApplyNodeRefFixes(const ZmoRef<QoxDerivedCopier>& copier);

 protected:
  void BeforeDestroy() override;

 private:
  void Fields(ZmoFields& f);
  void RebindGeometryOf(const ZmoRef<QoxDerivedObjKeyBuilder>& sketch) const;
  void Clear();

  std::map<ZmoRef<>, ZmoRef<QoxSourceKey>> node_refs_;
};
