// A definition node that owns children: objects first, then folders, then components, each group
// in the order of its source keys.
//
// Its state is that of its children, or mixed. Folders with nothing in them have no say in that.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/derive/nodes/base_node.h"

class HlxMultiDerivedNode : public HlxBaseDerivedNode {
 public:
  using Child = std::unique_ptr<HlxBaseDerivedNode>;
  enum Depth { kChildren, kSubtree };

  HlxMultiDerivedNode() : HlxBaseDerivedNode(HlxNodeType::kMulti) {}
  // Children are neither copied nor assigned.
  HlxMultiDerivedNode(const HlxMultiDerivedNode& other) : HlxBaseDerivedNode(other) {}
  HlxMultiDerivedNode& operator=(const HlxMultiDerivedNode& other);

  const std::vector<Child>& GetChildren() const { return children_; }
  // The children whose keys are of that group.
  std::span<const Child> GetChildren(HlxKeyGroup group) const;
  size_t GetChildCount() const { return children_.size(); }
  size_t GetChildStateCount(DerivedState state) const;

  // Answers the new number of children. A node without a key, or with the key of a child, is
  // refused and destroyed. No state changes.
  virtual size_t AddNode(Child node);
  // Gives `node` its key and adds it; null when it is refused.
  template <typename Node>
  Node* Add(std::unique_ptr<Node> node, std::unique_ptr<HlxDerivedSrcKey> key) {
    Node* const added = node.get();
    node->SetSrcInfo(std::move(key));
    const size_t before = GetChildCount();
    return AddNode(std::move(node)) > before ? added : nullptr;
  }
  // Hands the child back: dropping the result destroys it. Null when it is no child of this node.
  virtual Child RemoveNode(const HlxBaseDerivedNode* node);
  // Hands all the children back at once.
  std::vector<Child> TakeChildren();

  // The node that stands for the same thing as the entity.
  virtual HlxBaseDerivedNode* Find(const ZmoRef<QoxBaseDerivedEnt>& ent, Depth depth) const;
  // The child whose key has this match id.
  HlxBaseDerivedNode* FindChild(HlxMatchId id) const;
  // Appends the leaves at any depth.
  virtual void GetAllLeafs(std::vector<HlxBaseDerivedNode*>& leaves) const;

  // Takes the state of the children, through OnMultiNodeStateChange; with kHlxFoldUp, so do the
  // ancestors.
  DerivedState UpdtNodeState(HlxStateFlags flags = 0);
  // The state that `node`, at any depth below, is to take when `requested` is asked of it.
  virtual DerivedState OnNotifStateChange(const HlxBaseDerivedNode* node, DerivedState requested,
                                          DerivedState previous);

  bool OnPostInitialize() override;
  bool PreSynchronize() override;
  // Children that have no entity take the entity's state, unless that is mixed: so what is new in
  // the source follows the choice that was made for everything around it.
  bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent) override;
  bool Synchronize(const HlxBaseDerivedNode* other) override;
  // A folder also needs a child that can have an entity.
  bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const override;

  void Dump_Children(ZmoDumpChildren& children) const override;

 protected:
  explicit HlxMultiDerivedNode(HlxNodeType type) : HlxBaseDerivedNode(type) {}

  // The state that this node is to take when its children's states come to `state`.
  virtual DerivedState OnMultiNodeStateChange(DerivedState state, HlxStateFlags flags);
  // Called for a child entity that has no node, while a stored derive is reopened.
  virtual bool OnCreateChildren(const ZmoRef<QoxBaseDerivedEnt>& ent);
  // How a reopened node reads the state of its entity. The nodes of an occurrence's bodies and of
  // its other objects share one entity, so the states of occurrences read as mixed here; the node
  // of the bodies keeps those, and reads kDerived as mixed instead.
  virtual DerivedState OnReadStoredState(DerivedState stored) const;
  bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                HlxCreate what) const override;

 private:
  friend class HlxBaseDerivedNode;
  friend class HlxDerivedSrcKey;

  void ApplyState(DerivedState state, HlxStateFlags flags) final;
  bool IsEmptyFolder() const;
  DerivedState StateOfChildren() const;
  HlxBaseDerivedNode* FindChildOf(const QoxDerivedKeyBuilder& key_builder) const;
  std::vector<const HlxMultiDerivedNode*> NodesOf(const QoxBaseDerivedEnt& ent) const;

  std::vector<Child> children_;
  // A tree has hundreds of thousands of these nodes, so the counts are kept small.
  std::array<uint32_t, kDerivedStateCount> state_counts_{};
  HlxMatchIndex<HlxBaseDerivedNode*> index_;
};
