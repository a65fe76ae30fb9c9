// The edges between a fragment's nodes, kept in both directions. It is only a cache of what the
// nodes say: a copy, as a transaction makes, starts empty and reads them all again.
#pragma once

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/model/core/node_set.h"

class QoxFragment;

class QoxDependencyGraph {
 public:
  QoxDependencyGraph() = default;
  QoxDependencyGraph(const QoxDependencyGraph&) {}
  QoxDependencyGraph& operator=(const QoxDependencyGraph&);

  // The node's own edges are read again before the next answer.
  void Invalidate(const ZmoRef<QoxNode>& node);
  // The node now declares this edge as well as those it did.
  void AddDependency(const ZmoRef<QoxNode>& node, const ZmoRef<QoxNode>& dependency);
  // Drops the edges that the node declared.
  void Forget(const ZmoRef<QoxNode>& node);

  // Live nodes, oldest first.
  QoxNodeSet Predecessors(const QoxFragment& fragment, const ZmoRef<QoxNode>& node);
  QoxNodeSet Successors(const QoxFragment& fragment, const ZmoRef<QoxNode>& node);

 private:
  // Either end may declare an edge, so each is counted.
  using Neighbours = std::map<ZmoRef<QoxNode>, int>;
  using Edge = std::pair<ZmoRef<QoxNode>, ZmoRef<QoxNode>>;
  struct Vertex {
    Neighbours predecessors;
    Neighbours successors;
    std::vector<Edge> declared;
  };

  QoxNodeSet NeighboursOf(const QoxFragment& fragment, const ZmoRef<QoxNode>& node,
                          Neighbours Vertex::*side);
  void ReadEdgesOf(const ZmoRef<QoxNode>& node);
  void Count(const Edge& edge, int change);

  bool is_built_ = false;
  bool is_reading_ = false;
  std::unordered_map<ZmoRef<QoxNode>, Vertex> vertices_;
  std::unordered_set<ZmoRef<QoxNode>> invalid_;
};
