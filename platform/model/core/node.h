// A vertex of a fragment's dependency graph.
//
// A node joins its fragment when it is constructed and leaves it when it is destroyed. Its edges
// are what GetDependencies and GetDependents answer. When those answers change, call MarkEdited
// (what follows must be computed again) or the fragment's DependencyChange (it need not).
#pragma once

#include <cstdint>
#include <string>

#include "platform/model/core/node_set.h"
#include "platform/model/core/object.h"

class FqxNameTable;
class QoxFragment;

// On a node that a derive copied from an interface sketch of its source which the user has since
// deselected: it stays for what was built on it, but is no longer the source's.
inline constexpr uint32_t kQoxClonedDeselectedSketchFlag = 0x00080000;

class QoxNode : public QoxObject {
  ZMO_CLASS(QoxNode, QoxObject);

 public:
  // Null for a node outside any graph, such as the default value of a template argument.
  const ZmoRef<QoxFragment>& GetFragment() const { return fragment_; }
  // Unique in the fragment and never reused; 0 without a fragment.
  uint32_t GetNodeId() const { return id_; }
  // Grows with the time of creation, and stays when the node id is reset.
  uint32_t GetChronoId() const { return chrono_id_; }

  // The nodes that this one is computed from, and those that it computes.
  virtual void GetDependencies(QoxDependencies& /*dependencies*/) const {}
  virtual void GetDependents(QoxDependencies& /*dependents*/) const {}
  // Those that compute again whenever this one does, such as features that build one body
  // together and none of which could be computed alone. Adds to `nodes`.
  virtual void GetAssociativeNodes(QoxNodeSet& /*nodes*/) const {}

  // A new node is edited too. The next recompute brings all that follows up to date.
  void MarkEdited();
  void ClearEdited();
  bool IsEdited() const;
  // It, or something that it depends on, is edited.
  bool IsBehind() const;

  // A feature is also suppressed while one of its inputs is.
  bool IsDirectlySuppressed() const { return directly_suppressed_; }
  bool IsUnsuppressed() const { return !directly_suppressed_ && !indirectly_suppressed_; }
  virtual void SetDirectlySuppressed();
  virtual void SetUnsuppressed();
  // False for a node that the user does not suppress by itself: a folder that suppresses its
  // children leaves it as it is.
  virtual bool CanBeSuppressed() const { return true; }
  // Before a constraint computes, the engine lets it take on the suppression of what it stands
  // on. A constraint that takes on none is computed unless it is suppressed itself.
  virtual void PropagateSuppressionToSelf() {}

  // The user's choice, and whether the scene shows the node at all.
  bool IsVisible() const { return visible_; }
  virtual void SetVisible() { visible_ = true; }
  virtual void SetInvisible() { visible_ = false; }
  bool IsSceneVisible() const { return scene_visible_; }
  void MakeSceneVisible() { scene_visible_ = true; }
  void MakeSceneInvisible() { scene_visible_ = false; }

  // That of the component whose fragment holds the node; null without one.
  FqxNameTable* GetContainerNameTable() const;

  std::wstring GetBrowserLabel() const;
  void SetBrowserLabel(const std::wstring& label);
  virtual void MakeDefaultBrowserLabel() {}
  bool IsBrowserVisible() const;
  bool IsClonedDeselInterfaceSketchNode() const { return IsFlagOn(kQoxClonedDeselectedSketchFlag); }

  // Called by QoxFeatureUtil::DeleteNodes while the graph is still whole. A node adds those that
  // must go with it.
  virtual void PreDeleteNotify(QoxNodeSet& /*doomed*/) {}
  // Whether the node may go when the nodes of `purged` are purged as unused; it may name in
  // `also_purged` further nodes that must go with it. QoxFeatureUtil::CollectPurgeable asks.
  virtual bool IsPurgeable(const QoxNodeSet& /*purged*/, QoxNodeSet& /*also_purged*/) const {
    return false;
  }

  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;

 protected:
  QoxNode() = default;
  explicit QoxNode(const ZmoRef<QoxFragment>& fragment);
  void BeforeDestroy() override;
  virtual void OnNodeIdChanged() {}
  // Labels the node `stem` and the next number that the fragment keeps for it: "Shell2".
  void MakeNumberedLabel(const std::wstring& stem);

 private:
  friend class QoxFragment;
  friend class QoxRecompute;

  void Fields(ZmoFields& f);
  // A clone joins the fragment that the commander maps its source's to, or else the same one.
  WyxResult PostClone(const QoxNode& source, ZmoCloneCommander& commander);

  ZmoRef<QoxFragment> fragment_;
  uint32_t id_ = 0;
  uint32_t chrono_id_ = 0;
  bool directly_suppressed_ = false;
  bool indirectly_suppressed_ = false;
  bool visible_ = true;
  bool scene_visible_ = true;
};
