// Walks a definition tree depth first, each node before its children.
//
//   for (HlxBaseDerivedNodeIterator it(folder); !it.IsDone(); ++it) it.GetKey() ...
//
// The start node comes first unless it is skipped. The children of a node are listed when the walk
// leaves it, so those added to the current node are met.
#pragma once

#include <vector>

class HlxBaseDerivedNode;
class HlxDerivedSrcKey;

class HlxBaseDerivedNodeIterator {
 public:
  explicit HlxBaseDerivedNodeIterator(const HlxBaseDerivedNode* start, bool skip_start = false);
  virtual ~HlxBaseDerivedNodeIterator() = default;

  bool IsDone() const { return GetNode() == nullptr; }
  HlxBaseDerivedNode* GetNode() const;
  HlxDerivedSrcKey* GetKey() const;
  HlxBaseDerivedNodeIterator& operator++();

 protected:
  // A node that is refused is left out with everything below it. The walk goes below the start
  // node in any case.
  virtual bool OnCanAddNode(const HlxBaseDerivedNode* node) const { return node != nullptr; }

 private:
  void Begin() const;
  void ListChildrenOf(const HlxBaseDerivedNode& node) const;

  // The walk begins at the first question, since a constructor cannot ask a subclass.
  mutable HlxBaseDerivedNode* start_;
  bool skip_start_;
  mutable std::vector<HlxBaseDerivedNode*> pending_;  // the next one last
};
