// The definition node of one source component: the source part, or an occurrence of the source
// assembly. It builds the component's folders and fills them with a node for each derivable object.
#pragma once

#include <memory>
#include <vector>

#include "module/derive/tree/component/comp_src_key.h"
#include "module/derive/tree/folder/folder_node.h"
#include "platform/model/core/node.h"

class TvxDerCompMultiNode : public TvxDerFolderMultiNode, public TvxObjCompNode {
 public:
  // Gives `node` its source key, unless it has one, adds it to `parent` and initializes it. After a
  // failure the result is null and the node is destroyed.
  static TvxDerCompMultiNode* AddTo(HlxMultiDerivedNode& parent,
                                    std::unique_ptr<TvxDerCompMultiNode> node,
                                    const ZmoRef<QoxComponent>& component,
                                    const QoxPassiveOccPath& path);

  // Gives the node the source key of its kind, unless it has one; false when its kind gives none.
  bool CreateOwnSrcKey();
  // Fills the folders, once. The objects start in this node's state, or excluded if that is mixed.
  virtual bool Setup();
  bool IsSetUp() const override { return set_up_; }
  void MarkSetUp() { set_up_ = true; }
  // Adds the folders that are missing.
  void BuildFolders() { OnBuildFolders(nullptr); }
  // Adds the node of a source object. Null when the object has no folder, is of no derivable kind
  // or has its node already.
  TvxDerivedObjSrcKey* AddSrcKey(const ZmoRef<QoxNode>& object) override;

  TvxDerCompMultiNode* AsCompNode() const override {
    return const_cast<TvxDerCompMultiNode*>(this);
  }
  // That of the source key; without one, the source root.
  ZmoRef<QoxComponent> GetSrcComp() const override;
  ZmoRef<QoxComponent> GetTrgComp() const override { return TvxDerFolderMultiNode::GetTrgComp(); }
  TvxDerivedCompSrcKey* GetCompKey() const { return GetKeyAs<TvxDerivedCompSrcKey>(); }
  TvxDerFolderMultiNode* GetFolderNode(FolderType type) const;
  // From the source root; and from the target, through its definition of the source.
  QoxPassiveOccPath GetPath() const override;
  QoxPassiveOccPath GetPathWithRoot() const;
  // Appends the component nodes below this one that are not assemblies.
  void GetAllLeafComps(std::vector<HlxBaseDerivedNode*>& leaves) const;
  bool IsTopLevel() const;

 protected:
  // Called by AddTo, once the node has its key and its parent.
  virtual bool Initialize(const ZmoRef<QoxComponent>& component, const QoxPassiveOccPath& path);

  // The three OnCreate hooks keep an object that they are given.
  virtual bool OnCreateSrcKey(std::unique_ptr<TvxDerivedCompSrcKey>& key) const;
  virtual bool OnCreateSubNode(const ZmoRef<QoxNode>& object,
                               std::unique_ptr<HlxBaseDerivedNode>& node) const;
  virtual bool OnCreateSubSrcKey(const ZmoRef<QoxNode>& object,
                                 std::unique_ptr<HlxDerivedSrcKey>& key) const;
  virtual bool OnGetDerivableEnts(QoxNodes& objects) const;
  // Appends the component's Kuplets that a derive may take: all but those it keeps to itself.
  virtual void OnGetDerivableKuplets(const ZmoRef<QoxComponent>& component,
                                     QoxNodes& objects) const;
  // `objects` is null until Setup has listed them.
  virtual void OnBuildFolders(const QoxNodes* objects);
  virtual HlxMultiDerivedNode* OnGetFolderOf(const ZmoRef<QoxNode>& object) const;

  // The instances in this component that take part: none is suppressed, or left out by the root's
  // level of detail. A part and a local instance have none.
  std::vector<ZmoRef<QoxComponentInstance>> GetSubInstances() const;
  // The folder of that type, added if it is missing.
  TvxDerFolderMultiNode* EnsureFolder(FolderType type);
  // The parameters folder and its sub-folders; that of the reference-document parameters only when
  // `objects` has one.
  void EnsureParameterFolders(const QoxNodes* objects);

 private:
  bool set_up_ = false;
};
