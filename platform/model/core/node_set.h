// Nodes in the order in which they were added, each once.
#pragma once

#include "platform/base/sequential_set.h"
#include "platform/storage/ref.h"

class QoxNode;
class ZmoFields;

using QoxNodes = std::vector<ZmoRef<QoxNode>>;

class QoxNodeSet : public WyxSequentialSet<ZmoRef<QoxNode>> {
 public:
  using WyxSequentialSet::WyxSequentialSet;

  // Passes over a null reference.
  bool Add(const ZmoRef<QoxNode>& node) { return node && WyxSequentialSet::Add(node); }
  void AddAll(const auto& nodes) {
    for (const auto& node : nodes) Add(node);
  }

  void Fields(ZmoFields& f);
};

// What a node names as its dependencies or its dependents.
class QoxDependencies : public QoxNodeSet {};
