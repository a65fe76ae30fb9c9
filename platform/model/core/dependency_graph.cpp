/*
 * Answers who depends on whom from edges that the nodes themselves declare. Changes merely mark
 * nodes as invalid; the next query reads the marked ones again and then answers. Each vertex
 * remembers what its node declared, so that exactly those edges can be withdrawn later.
 */
#include "platform/model/core/dependency_graph.h"

#include "platform/model/core/fragment.h"

QoxDependencyGraph& QoxDependencyGraph::operator=(const QoxDependencyGraph&) {
  is_built_ = false;
  vertices_.clear();
  invalid_.clear();
  return *this;
}

void QoxDependencyGraph::Invalidate(const ZmoRef<QoxNode>& node) {
  // Before the first query there is nothing to mark, as that query puts all the nodes in invalid_.
  if (is_built_) invalid_.insert(node);
}

void QoxDependencyGraph::AddDependency(const ZmoRef<QoxNode>& node,
                                       const ZmoRef<QoxNode>& dependency) {
  if (!is_built_) return;
  const Edge edge(dependency, node);
  Count(edge, +1);
  // Recorded as declared too, so a later reading or Forget withdraws it with the rest.
  vertices_[node].declared.push_back(edge);
}

void QoxDependencyGraph::Forget(const ZmoRef<QoxNode>& node) {
  // A node that is gone must not be read again. Edges that its neighbours declared stay counted
  // until those are read anew.
  invalid_.erase(node);
  if (const auto vertex = vertices_.find(node); vertex != vertices_.end())
    for (const Edge& edge : std::exchange(vertex->second.declared, {})) Count(edge, -1);
}

QoxNodeSet QoxDependencyGraph::Predecessors(const QoxFragment& fragment,
                                            const ZmoRef<QoxNode>& node) {
  return NeighboursOf(fragment, node, &Vertex::predecessors);
}

QoxNodeSet QoxDependencyGraph::Successors(const QoxFragment& fragment,
                                          const ZmoRef<QoxNode>& node) {
  return NeighboursOf(fragment, node, &Vertex::successors);
}

QoxNodeSet QoxDependencyGraph::NeighboursOf(const QoxFragment& fragment,
                                            const ZmoRef<QoxNode>& node, Neighbours Vertex::*side) {
  if (!std::exchange(is_built_, true))
    for (const auto& each : fragment.GetNodes()) invalid_.insert(each);
  // A node may consult the graph for its own edges; it then sees those that are read so far.
  if (!std::exchange(is_reading_, true)) {
    // Reading a node may invalidate others. They land in the emptied set, not in the one being
    // walked, and the outer loop takes them up.
    while (!invalid_.empty())
      for (const auto& invalid : std::exchange(invalid_, {})) ReadEdgesOf(invalid);
    is_reading_ = false;
  }

  QoxNodeSet neighbours;
  if (const auto vertex = vertices_.find(node); vertex != vertices_.end())
    for (const auto& [neighbour, count] : vertex->second.*side) neighbours.Add(neighbour);
  return neighbours;
}

void QoxDependencyGraph::ReadEdgesOf(const ZmoRef<QoxNode>& node) {
  std::vector<Edge> declared;
  if (node) {
    QoxDependencies dependencies, dependents;
    node.Peek()->GetDependencies(dependencies);
    node.Peek()->GetDependents(dependents);
    for (const auto& from : dependencies) declared.emplace_back(from, node);
    for (const auto& to : dependents) declared.emplace_back(node, to);
  }
  // New edges are counted before the old ones are withdrawn, so one that is in both goes 1, 2, 1
  // and is never erased in between. A null node declares nothing and just loses its old edges.
  for (const Edge& edge : declared) Count(edge, +1);
  std::swap(vertices_[node].declared, declared);
  for (const Edge& edge : declared) Count(edge, -1);
}

void QoxDependencyGraph::Count(const Edge& edge, int change) {
  const auto count = [change](Neighbours& neighbours, const ZmoRef<QoxNode>& node) {
    // An edge declared by both ends counts 2; when one end drops it, 1 is left and the neighbour
    // stays.
    if ((neighbours[node] += change) == 0) neighbours.erase(node);
  };
  count(vertices_[edge.first].successors, edge.second);
  count(vertices_[edge.second].predecessors, edge.first);
}
