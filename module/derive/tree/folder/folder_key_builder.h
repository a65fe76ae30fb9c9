// The key builder of a folder, and the base of those of components and roots. Every folder above
// an object hears of each stage of that object's compute, the nearest first.
#pragma once

#include <vector>

#include "module/derive/tree/folder/folder_type.h"
#include "platform/derive/entities/multi_entity.h"
#include "platform/derive/nodes/multi_node.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/browser/browser_util.h"

class QoxDerivedObjKeyBuilder;

using QoxDerivedObjKeys = std::vector<ZmoRef<QoxDerivedObjKeyBuilder>>;

// Which of the two ends of a derived object is meant.
enum class DerivedSide { kSource, kTarget };

class QoxDerivedFolderKeyBuilder : public QoxDerivedKeyBuilder {
  ZMO_CLASS(QoxDerivedFolderKeyBuilder, QoxDerivedKeyBuilder);

 public:
  using FolderType = ::FolderType;
  using ObjKey = ZmoRef<QoxDerivedObjKeyBuilder>;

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

  // A false answer fails the object's compute; only that of the first lets the others be asked.
  virtual bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                                     ZmoRef<QoxFragment>& fragment);
  virtual bool OnNotifBuildNode(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                const ZmoRef<QoxFragment>& fragment);
  virtual bool OnNotifUpdateNode(const ObjKey& object, const ZmoRef<QoxNode>& node, bool& built);
  virtual bool OnNotifUpdateBrowser(const ObjKey& object, bool built);
  virtual bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context);
  // False keeps the target out of the browser.
  virtual bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                          ZmoRef<QoxNode>& parent,
                                          QoxBrowserUtil::EInsertionLocationType& location);
  virtual bool OnNotifCanVerifySharedState(const ObjKey& object,
                                           const ZmoRef<QoxNode>& source) const;
  virtual void OnNotifDestroy(const ObjKey& object);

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
