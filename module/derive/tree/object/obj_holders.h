// What a derived object asks of what holds it: the key builders and nodes of its folders, of its
// component and of its root. Those stand above objects and implement these; an object reaches
// them only through here.
#pragma once

#include <vector>

#include "module/derive/tree/folder_type.h"
#include "platform/derive/entities/key_builder.h"
#include "platform/geometry/matrix3d.h"
#include "platform/model/assembly/occurrence.h"
#include "platform/model/assembly/passive_occ_path.h"
#include "platform/model/browser/browser_util.h"

class HlxBaseDerivedNode;
class HlxDerivedSrcKey;
class QoxComponent;
class QoxComputeContext;
class QoxDerivedCompKeyBuilder;
class QoxDerivedObjKeyBuilder;
class QoxFragment;
class QoxNode;
class TvxDerCompMultiNode;
class TvxDerivedObjSrcKey;
class TvxRootDerCompNode;

using QoxDerivedObjKeys = std::vector<ZmoRef<QoxDerivedObjKeyBuilder>>;

// Which of the two ends of a derived object is meant.
enum class DerivedSide { kSource, kTarget };

// The key builder of a folder. Every folder above an object hears of each stage of that object's
// compute, the nearest first.
class TvxObjFolderKey {
 public:
  using ObjKey = ZmoRef<QoxDerivedObjKeyBuilder>;

  virtual ~TvxObjFolderKey() = default;

  // A false answer fails the object's compute; only that of the first lets the others be asked.
  virtual bool OnNotifPreComputeNode(const ObjKey& object, ZmoRef<QoxNode>& node,
                                     ZmoRef<QoxFragment>& fragment) = 0;
  virtual bool OnNotifBuildNode(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                const ZmoRef<QoxFragment>& fragment) = 0;
  virtual bool OnNotifUpdateNode(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                 bool& built) = 0;
  virtual bool OnNotifUpdateBrowser(const ObjKey& object, bool built) = 0;
  virtual bool OnNotifPostCompute(const ObjKey& object, QoxComputeContext* context) = 0;
  // False keeps the target out of the browser.
  virtual bool OnNotifGetNewBrowserParent(const ObjKey& object, const ZmoRef<QoxNode>& node,
                                          ZmoRef<QoxNode>& parent,
                                          QoxBrowserUtil::EInsertionLocationType& location) = 0;
  virtual bool OnNotifCanVerifySharedState(const ObjKey& object,
                                           const ZmoRef<QoxNode>& source) const = 0;
  virtual void OnNotifDestroy(const ObjKey& object) = 0;
};

// The key builder of a source component: where the objects below it come from.
class TvxObjCompKey {
 public:
  virtual ~TvxObjCompKey() = default;

  // This key builder itself.
  virtual ZmoRef<QoxDerivedCompKeyBuilder> GetCompKey() const = 0;
  virtual QoxPassiveOccPath GetSrcPath() const = 0;
  virtual QoxOccurrencePtr GetSrcOcc() const = 0;
  // Null when the source, or this occurrence of it, is gone.
  virtual ZmoRef<QoxComponent> GetSrcComp() const = 0;
  // Where the component stood in the source root at the last synchronize.
  virtual ZuGeMatrix3d GetTransform() const = 0;
  // The key builder that has the object as its source or its target.
  virtual ZmoRef<QoxDerivedObjKeyBuilder> FindSrcKeyOf(
      const ZmoRef<>& object, FolderType type = FolderType::kNone) const = 0;
};

// The key builder at the top of a derive.
class TvxObjRootKey {
 public:
  virtual ~TvxObjRootKey() = default;

  // Warns the host, once, that the derive is about to change its source by sharing its objects.
  virtual void PostModelChangeEvent() = 0;
};

// The nearest key builder above `key` that is a T, or null: to read it, or to change it, which the
// open transaction notes first.
template <typename T>
const T* TvxFindAbove(const QoxDerivedKeyBuilder& key) {
  for (auto above = key.GetKeyAbove(); above; above = above.Peek()->GetKeyAbove())
    if (const auto* found = dynamic_cast<const T*>(above.Peek())) return found;
  return nullptr;
}
template <typename T>
T* TvxChangeAbove(const QoxDerivedKeyBuilder& key) {
  for (auto above = key.GetKeyAbove(); above; above = above.Peek()->GetKeyAbove())
    if (dynamic_cast<const T*>(above.Peek())) return dynamic_cast<T*>(above.Get());
  return nullptr;
}

// The definition node of a folder.
class TvxObjFolderNode {
 public:
  virtual ~TvxObjFolderNode() = default;

  // That of the source key; kNone without one.
  virtual FolderType GetFolderType() const = 0;
};

// The definition node of a source component.
class TvxObjCompNode {
 public:
  virtual ~TvxObjCompNode() = default;

  // This node itself.
  virtual TvxDerCompMultiNode* AsCompNode() const = 0;
  // The component whose objects the node holds; null when its occurrence is gone.
  virtual ZmoRef<QoxComponent> GetSrcComp() const = 0;
  virtual ZmoRef<QoxComponent> GetTrgComp() const = 0;
  // From the source root.
  virtual QoxPassiveOccPath GetPath() const = 0;
  virtual bool IsSetUp() const = 0;
  // Adds the node of a source object. Null when the object has no folder, is of no derivable kind
  // or has its node already.
  virtual TvxDerivedObjSrcKey* AddSrcKey(const ZmoRef<QoxNode>& object) = 0;
};

// The root of a definition tree.
class TvxObjRootNode {
 public:
  // Whether a change of an option is also carried through the tree.
  enum Apply { kStoreOnly, kApply };

  virtual ~TvxObjRootNode() = default;

  // This root itself.
  virtual TvxRootDerCompNode* AsDerCompRoot() const = 0;
  virtual ZmoRef<QoxComponent> GetSrcRoot() const = 0;
  // Both null for an object that has not been derived.
  virtual ZmoRef<QoxDerivedObjKeyBuilder> GetObjKeyOf(const HlxDerivedSrcKey* key) const = 0;
  virtual ZmoRef<QoxNode> GetTrgNodeOf(const HlxDerivedSrcKey* key) const = 0;
  virtual bool CanDeriveNonSharedNodes() const = 0;
  // Answers the previous value. To apply it locks and excludes what is not allowed any more.
  virtual bool SetCanDeriveNonSharedNodes(bool allow, Apply apply = kApply) = 0;
  // The tree is being rebuilt from a derive that an earlier release stored.
  virtual bool IsMigrationMode() const = 0;
  // Called for the key builder of an object whose source key has no node id.
  virtual void OnObjKeyWithoutId(const HlxDerivedSrcKey& key,
                                 const ZmoRef<QoxDerivedObjKeyBuilder>& key_builder) const = 0;
};

// While it exists, the tree may derive objects that the source does not share.
class TvxAllowNonShared {
 public:
  explicit TvxAllowNonShared(TvxObjRootNode& root,
                             TvxObjRootNode::Apply apply = TvxObjRootNode::kStoreOnly)
      : root_(root), previous_(root.SetCanDeriveNonSharedNodes(true, apply)) {}
  TvxAllowNonShared(const TvxAllowNonShared&) = delete;
  ~TvxAllowNonShared() { root_.SetCanDeriveNonSharedNodes(previous_, TvxObjRootNode::kStoreOnly); }

 private:
  TvxObjRootNode& root_;
  bool previous_;
};
