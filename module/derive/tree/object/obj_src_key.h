// The source key of one object: its node id in the fragment of its component. It is one unit with
// the key builder that it makes, and defined beside it.
//
// A subclass's OnCreate makes its key builder and calls this base:
//   key_builder = Zmo::New<QoxBodyKeyBuilder>(ent, ent);
//   return TvxDerivedObjSrcKey::OnCreate(key_builder, ent);
#pragma once

#include <cstdint>
#include <optional>

#include "module/derive/tree/object/obj_holders.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/multi_node.h"
#include "platform/derive/nodes/source_key.h"

class TvxDerCompMultiNode;
class TvxRootDerCompNode;

class TvxDerivedObjSrcKey : public HlxDerivedSrcKey {
 public:
  // 0 for an object that is identified otherwise.
  explicit TvxDerivedObjSrcKey(uint32_t node_id = 0) : node_id_(node_id) {}
  // A copy asks anew whether the object is shared.
  TvxDerivedObjSrcKey(const TvxDerivedObjSrcKey& other)
      : HlxDerivedSrcKey(other), node_id_(other.node_id_) {}
  TvxDerivedObjSrcKey& operator=(const TvxDerivedObjSrcKey& other);

  uint32_t GetNodeId() const { return node_id_; }
  void SetNodeId(uint32_t id);

  // All null, or empty, for a key that is under no component node.
  TvxDerCompMultiNode* GetCompNode() const;
  TvxRootDerCompNode* GetRootNode() const;
  ZmoRef<QoxComponent> GetSrcComp() const;
  ZmoRef<QoxComponent> GetTrgComp() const;
  QoxPassiveOccPath GetSrcPath() const;
  virtual ZmoRef<QoxNode> GetSrcNode() const;
  // Both null until the object has been derived.
  ZmoRef<QoxDerivedObjKeyBuilder> GetObjKey() const;
  ZmoRef<QoxNode> GetTrgNode() const;

  virtual FolderType GetFolderType() const;
  virtual bool HasObj(const ZmoRef<>& object, DerivedSide side) const;
  // Whether the source offers the object to other documents; asked once.
  bool IsShared() const;

  bool IsEqualTo(const HlxDerivedSrcKey* other) const override;
  bool CompareKey(const HlxDerivedSrcKey* other) const override;
  HlxMatchId GetMatchId() const override { return node_id_; }
  bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const override;
  // The node of an object that is in use is no longer changeable.
  bool OnPostInitialize() override;

 protected:
  bool OnCreate(ZmoRef<QoxDerivedKeyBuilder>& key_builder,
                const ZmoRef<QoxBaseDerivedEnt>& ent) const override;

 private:
  uint32_t node_id_;
  mutable std::optional<bool> is_shared_;
};
