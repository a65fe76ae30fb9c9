// A node of the definition tree, the edit-time model of a derive: one node for each source object
// or folder, holding the user's choice for it. A new node is excluded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/derive/derived_state.h"
#include "platform/derive/nodes/source_key.h"

class HlxMultiDerivedNode;
class HlxRootDerivedNode;

enum class HlxNodeType : uint32_t { kRoot = 1, kMulti = 2, kLeaf = 4 };

// Whether the entity of a node is made with those of its children.
enum class HlxCreate { kWithChildren, kAlone };

class HlxBaseDerivedNode : public IDumpObj {
 public:
  // A copy has the state, name and marks, but no key and no place in a tree: see Clone.
  HlxBaseDerivedNode(const HlxBaseDerivedNode& other) : type_(other.type_), data_(other.data_) {}
  HlxBaseDerivedNode& operator=(const HlxBaseDerivedNode& other);

  HlxNodeType GetType() const { return type_; }
  // Null for a leaf.
  HlxMultiDerivedNode* AsMulti() const;
  HlxMultiDerivedNode* GetParent() const { return parent_; }
  // For a node that must see its ancestors before it can be added to `parent`.
  void SetParent(HlxMultiDerivedNode* parent) { parent_ = parent; }
  // Null unless the tree has a root node at its top.
  HlxRootDerivedNode* GetRootNode() const;
  // The nearest T above this node.
  template <typename T>
  T* FindAncestor() const {
    for (HlxBaseDerivedNode* node = ParentNode(); node; node = node->ParentNode())
      if (auto* found = dynamic_cast<T*>(node)) return found;
    return nullptr;
  }

  HlxDerivedSrcKey* GetSrcInfo() const { return key_.get(); }
  // Null unless the source key is a Key.
  template <typename Key>
  Key* GetKeyAs() const {
    return dynamic_cast<Key*>(key_.get());
  }
  // The key decides the node's place among its siblings, so it comes before AddNode.
  void SetSrcInfo(std::unique_ptr<HlxDerivedSrcKey> key);

  const std::wstring& GetName() const { return data_.name; }
  void SetName(std::wstring name) { data_.name = std::move(name); }

  DerivedState GetState() const { return data_.state; }
  bool IsExcluded() const { return data_.state == DerivedState::kExcluded; }
  // Answers the state that the node ends in.
  DerivedState SetState(DerivedState state, HlxStateFlags flags = kHlxFullChange);
  // Writes the state and nothing else.
  void StoreState(DerivedState state);
  // What the user's click does: nothing to a locked node, else the change to GetNextState.
  DerivedState Click();
  virtual DerivedState GetNextState() const;

  // A locked node takes no clicks, but still follows SetState and its parent.
  bool IsLocked() const { return data_.locked; }
  void SetLocked(bool locked) { data_.locked = locked; }
  // A node that is not changeable keeps its state, as its derived object is in use.
  bool IsChangeable() const { return data_.changeable; }
  void SetChangeable(bool changeable) { data_.changeable = changeable; }
  // Set by every SetState that changes the state, except while a derive is reopened.
  bool IsChanged() const { return data_.changed; }
  void SetChanged(bool changed) { data_.changed = changed; }

  // Design views and simplifications leave the state of such a node alone.
  bool IsKeepState() const { return data_.keep_state; }
  bool IsExcluedByVisibility() const { return data_.excluded_by_visibility; }
  bool IsExcluedBySize() const { return data_.excluded_by_size; }
  virtual void SetKeepState(bool keep) { data_.keep_state = keep; }
  virtual void SetExcluedByVisibility(bool is) { data_.excluded_by_visibility = is; }
  virtual void SetExcluedBySize(bool is) { data_.excluded_by_size = is; }

  // Runs over the whole tree once it has its states.
  virtual bool OnPostInitialize();
  // Runs over the whole tree before the entities are brought in line with it.
  virtual bool PreSynchronize();
  // Takes the choices that a stored derive holds in `ent`.
  virtual bool Synchronize(const ZmoRef<QoxBaseDerivedEnt>& ent);
  // Takes the choices of the same node in another tree.
  virtual bool Synchronize(const HlxBaseDerivedNode* other);
  // Whether synchronizing brings the name along.
  virtual bool CanSyncName() const { return true; }
  virtual bool IsEqualTo(const HlxBaseDerivedNode* other) const;
  // Whether the node should have an entity under `parent`.
  virtual bool CanCreateChild(const ZmoRef<QoxMultiDerivedEnt>& parent) const;

  // The node's entity, which `parent` has yet to add. Both are null when the hook fails.
  ZmoRef<QoxBaseDerivedEnt> Create(const ZmoRef<QoxMultiDerivedEnt>& parent, HlxCreate what) const;
  std::unique_ptr<HlxBaseDerivedNode> Clone() const;

  std::wstring Dump_Name() const override;
  void Dump_Children(ZmoDumpChildren& children) const override;
  void Dump_Attributes(ZmoDumpAttrs& attributes) const override;
  bool Dump_IsTemporary() const override { return true; }

 protected:
  explicit HlxBaseDerivedNode(HlxNodeType type) : type_(type) {}

  virtual bool OnCanChangeState(DerivedState /*requested*/) const { return IsChangeable(); }
  // An override may ask its base for another state. The base stores it, and answers the state that
  // the node ends in.
  virtual DerivedState OnStateChange(DerivedState state, HlxStateFlags flags);
  // An override makes the object of its own class when it is given none, then calls its base.
  virtual bool OnClone(std::unique_ptr<HlxBaseDerivedNode>& clone) const;
  virtual bool OnCreate(ZmoRef<QoxBaseDerivedEnt>& ent, const ZmoRef<QoxMultiDerivedEnt>& parent,
                        HlxCreate what) const;

  // Gives a new entity its parent and the key builder that the source key makes.
  bool CreateKeyBuilder(const ZmoRef<QoxBaseDerivedEnt>& ent,
                        const ZmoRef<QoxMultiDerivedEnt>& parent) const;

 private:
  friend class HlxMultiDerivedNode;

  struct Data {
    std::wstring name;
    DerivedState state = DerivedState::kExcluded;
    bool locked = false;
    bool changeable = true;
    bool changed = false;
    bool keep_state = false;
    bool excluded_by_visibility = false;
    bool excluded_by_size = false;
  };

  HlxBaseDerivedNode* ParentNode() const;
  // Stores the state and, for a multi node, passes it down.
  virtual void ApplyState(DerivedState state, HlxStateFlags flags);

  HlxNodeType type_;
  Data data_;
  HlxMultiDerivedNode* parent_ = nullptr;
  bool is_child_ = false;  // the parent has taken the node, and counts its state
  std::unique_ptr<HlxDerivedSrcKey> key_;
};
