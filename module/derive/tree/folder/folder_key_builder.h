// The key builder of a folder, and the base of those of components and roots. Every folder above
// an object hears of each stage of that object's compute, the nearest first.
#pragma once

#include "module/derive/tree/folder_type.h"
#include "module/derive/tree/object/obj_holders.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/multi_node.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/browser/browser_util.h"

class QoxDerivedFolderKeyBuilder : public QoxDerivedKeyBuilder, public TvxObjFolderKey {
  ZMO_CLASS(QoxDerivedFolderKeyBuilder, QoxDerivedKeyBuilder);

 public:
  using FolderType = ::FolderType;
  using ObjKey = TvxObjFolderKey::ObjKey;

  explicit QoxDerivedFolderKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent,
                                      FolderType type = FolderType::kNone)
      : QoxDerivedKeyBuilder(ent), type_(type) {}

  static FolderType GetNodeType(const ZmoRef<>& object, Classify how) {
    return FolderTypeOf(object, how);
  }
  FolderType GetFolder() const { return type_; }

  // This key builder if it is of that type, else the one of a folder below it; and its entity.
  virtual ZmoRef<QoxDerivedFolderKeyBuilder> FindFolderKey(FolderType type) const;
  ZmoRef<QoxMultiDerivedEnt> FindFolder(FolderType type) const;
  // The child with that source node id.
  ObjKey FindObjKey(uint32_t source_id) const;
  // The child that holds the object: as its source when that lies in another document than the
  // derive, else as its target.
  ObjKey FindObjKeyInFolder(const ZmoRef<>& object) const;
  DerivedSide SideOf(const ZmoRef<>& object) const;
  // The object key builders at any depth.
  QoxDerivedObjKeys GetLeafKeys() const;
  // Appends the source or target nodes of the objects, where they exist.
  void GetNodes(QoxNodes& nodes, DerivedSide side, HlxMultiDerivedNode::Depth depth) const;

  // Those of the nearest component above; without an occurrence, the source root component.
  QoxOccurrencePtr GetSrcOcc() const;
  ZmoRef<QoxComponent> GetSrcOccComp() const;

  // Each lets the object go on.
  bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                             ZmoRef<QoxFragment>& fragment) override;
  bool OnNotifBuildNode(const ObjKey& object, const ZmoRef<QoxNode>& node,
                        const ZmoRef<QoxFragment>& fragment) override;
  bool OnNotifUpdateNode(const ObjKey& object, const ZmoRef<QoxNode>& node, bool& built) override;
  bool OnNotifUpdateBrowser(const ObjKey& object, bool built) override;
  bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) override;
  bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                  ZmoRef<QoxNode>& parent,
                                  QoxBrowserUtil::EInsertionLocationType& location) override;
  bool OnNotifCanVerifySharedState(const ObjKey& object,
                                   const ZmoRef<QoxNode>& source) const override;
  void OnNotifDestroy(const ObjKey& object) override;

  bool IsEqualTo(const HlxDerivedSrcKey* key) const override;
  bool Set(const HlxDerivedSrcKey* key) override;
  bool CompareKey(const ZmoRef<QoxDerivedKeyBuilder>& other) const override;
  HlxMatchId GetMatchId() const override { return MatchIdOfFolder(type_); }
  // In the order in which the source objects were made.
  bool OnGetComputeOrder(const QoxDerivedEnts& children, QoxDerivedEnts& order) override;
  std::wstring Dump_Name() const override;

 protected:
  QoxDerivedFolderKeyBuilder() = default;

  // Searches the folders of the entity, and not its components.
  ZmoRef<QoxDerivedFolderKeyBuilder> FindFolderKeyBelow(FolderType type) const;

 private:
  void Fields(ZmoFields& f);

  FolderType type_ = FolderType::kNone;
};
