// The nodes of one component, with their dependency graph, browser and parameters.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/model/browser/browser_root.h"
#include "platform/model/compute/timeline.h"
#include "platform/model/core/dependency_graph.h"
#include "platform/model/core/node.h"
#include "platform/model/parameters/variable_table.h"

class QoxComponent;

class QoxFragment : public QoxObject {
  ZMO_CLASS(QoxFragment, QoxObject);

 public:
  explicit QoxFragment(const ZmoRef<QoxComponent>& container,
                       const ZmoRef<QoxFragment>& parent = {});

  const ZmoRef<QoxComponent>& GetContainer() const { return container_; }
  // Null except for a fragment nested in another, such as a block definition's.
  const ZmoRef<QoxFragment>& GetParentFragment() const { return parent_; }

  // Null when no node has that id.
  ZmoRef<QoxNode> GetNode(uint32_t id) const;
  // By node id.
  std::vector<ZmoRef<QoxNode>> GetNodes() const;
  template <typename T>
  std::vector<ZmoRef<T>> GetNodesOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& [id, node] : nodes_)
      if (auto typed = ZmoCast<T>(node)) found.push_back(std::move(typed));
    return found;
  }
  // In the order in which they compute: that of the browser, then the others by age.
  std::vector<ZmoRef<QoxFeature>> GetFeaturesInOrder() const;
  // Gives the node the id of one that is gone; false when it is taken. The counter stays.
  bool ResetNodeId(const ZmoRef<QoxNode>& node, uint32_t id);
  // Never moves the counter back.
  void SetNextNodeId(uint32_t id);
  // 1, 2, 3... for each stem.
  uint32_t NextCounter(const std::wstring& stem) { return ++counters_[stem]; }
  // After a label that carries `number` was given by other means, the counter goes on past it.
  void ReserveCounter(const std::wstring& stem, uint32_t number) {
    counters_[stem] = std::max(counters_[stem], number);
  }

  // The node's dependencies or dependents have changed.
  void DependencyChange(const ZmoRef<QoxNode>& node);
  // The same where one dependency is all that is new, which spares reading the others again.
  void DependencyAdded(const ZmoRef<QoxNode>& node, const ZmoRef<QoxNode>& dependency);
  QoxNodeSet GetImmediateDependencies(const ZmoRef<QoxNode>& node) const;
  QoxNodeSet GetImmediateDependents(const ZmoRef<QoxNode>& node) const;
  // At any distance, nearest first.
  QoxNodeSet GetAllDependencies(const ZmoRef<QoxNode>& node) const;
  QoxNodeSet GetAllDependents(const ZmoRef<QoxNode>& node) const;

  template <typename T>
  std::vector<ZmoRef<T>> GetImmediateKindOfPredecessors(const ZmoRef<QoxNode>& node) const {
    return OfType<T>(GetImmediateDependencies(node).Elements());
  }
  template <typename T>
  std::vector<ZmoRef<T>> GetImmediateKindOfSuccessors(const ZmoRef<QoxNode>& node) const {
    return OfType<T>(GetImmediateDependents(node).Elements());
  }
  template <typename T>
  ZmoRef<T> GetImmediateKindOfPredecessor(const ZmoRef<QoxNode>& node) const {
    return ZmoCast<T>(Search(node, {.forward = false, .immediate = true}, ZmoIs<T>));
  }
  template <typename T>
  ZmoRef<T> GetImmediateKindOfSuccessor(const ZmoRef<QoxNode>& node) const {
    return ZmoCast<T>(Search(node, {.forward = true, .immediate = true}, ZmoIs<T>));
  }
  // The nearest at any distance.
  template <typename T>
  ZmoRef<T> GetFirstTypePredecessor(const ZmoRef<QoxNode>& node) const {
    return ZmoCast<T>(Search(node, {.forward = false}, ZmoIs<T>));
  }
  template <typename T>
  ZmoRef<T> GetFirstTypeSuccessor(const ZmoRef<QoxNode>& node) const {
    return ZmoCast<T>(Search(node, {.forward = true}, ZmoIs<T>));
  }

  // A recompute has something to do.
  bool IsBehind() const { return !edited_.empty() || lost_nodes_; }
  bool IsComputing() const { return is_computing_; }

  // While the fragment computes: forgets how to undo what these features did in this recompute,
  // and answers whether it could (see QoxTimeline::ForgetLatest).
  bool ForgetComputeOf(const std::function<bool(const ZmoRef<QoxFeature>&)>& features) {
    return is_computing_ && timeline_.ForgetLatest(features);
  }

  QoxBrowserRoot& Browser() { return browser_; }
  const QoxBrowserRoot& Browser() const { return browser_; }
  QoxVariableTable& Variables() { return variables_; }
  const QoxVariableTable& Variables() const { return variables_; }

 protected:
  void BeforeDestroy() override;

 private:
  friend class QoxNode;
  friend class QoxRecompute;

  struct Walk {
    bool forward = true;
    bool immediate = false;
  };

  template <typename T>
  static std::vector<ZmoRef<T>> OfType(const std::vector<ZmoRef<QoxNode>>& nodes) {
    std::vector<ZmoRef<T>> found;
    for (const auto& node : nodes)
      if (auto typed = ZmoCast<T>(node)) found.push_back(std::move(typed));
    return found;
  }

  QoxFragment() = default;
  void Fields(ZmoFields& f);
  WyxResult PostRestore(ZmoMetaContext& context);

  void Add(QoxNode& node);
  void Remove(const QoxNode& node);
  void NoteEdited(const ZmoRef<QoxNode>& node);
  // Breadth first. Answers the first node that is `wanted`; `passed` gets those before it.
  ZmoRef<QoxNode> Search(const ZmoRef<QoxNode>& start, Walk walk,
                         const std::function<bool(const ZmoRefBase&)>& wanted,
                         QoxNodeSet* passed = nullptr) const;

  ZmoRef<QoxComponent> container_;
  ZmoRef<QoxFragment> parent_;
  std::map<uint32_t, ZmoRef<QoxNode>> nodes_;
  uint32_t next_id_ = 1;
  std::map<std::wstring, uint32_t> counters_;
  std::set<ZmoRef<QoxNode>> edited_;
  bool lost_nodes_ = false;  // since the last recompute
  QoxBrowserRoot browser_;
  QoxVariableTable variables_;
  QoxTimeline timeline_;

  bool is_computing_ = false;
  std::vector<ZmoRef<QoxNode>> edited_while_computing_;
  mutable QoxDependencyGraph graph_;
};
