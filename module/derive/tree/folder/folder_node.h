// The definition node of a folder. A folder with nothing in it stays excluded.
#pragma once

#include "module/derive/tree/folder_type.h"
#include "module/derive/tree/object/obj_holders.h"
#include "platform/derive/nodes/multi_node.h"

class QoxComponent;
class TvxDerCompMultiNode;
class TvxRootDerCompNode;

class TvxDerFolderMultiNode : public HlxMultiDerivedNode, public TvxObjFolderNode {
 public:
  FolderType GetFolderType() const override;
  TvxRootDerCompNode* GetDerCompRoot() const;
  // This node if it is a component node, else the nearest one above.
  TvxDerCompMultiNode* GetCompNode() const;

  // The component whose objects the folder holds; null when its occurrence is gone.
  virtual ZmoRef<QoxComponent> GetSrcComp() const;
  ZmoRef<QoxComponent> GetSrcRootComp() const;
  ZmoRef<QoxComponent> GetTrgComp() const;

  size_t AddNode(Child node) override;
  Child RemoveNode(const HlxBaseDerivedNode* node) override;
  // Objects that have children of their own count too.
  void GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const override;
  bool OnPostInitialize() override;
  bool CanSyncName() const override { return false; }

 protected:
  bool OnCanChangeState(DerivedState requested) const override;
  DerivedState OnStateChange(DerivedState state, HlxStateFlags flags) override;
  // Gives a node to a derived object that the source has, but no longer offers.
  bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
};
