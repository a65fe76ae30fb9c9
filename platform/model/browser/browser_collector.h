// A folder in the browser. It depends on its children, so it computes after them, and suppressing
// it suppresses them.
#pragma once

#include <vector>

#include "platform/model/core/attribute.h"
#include "platform/model/core/constraint.h"
#include "platform/model/core/node_set.h"

class QoxBrowserCollector : public QoxDirectedConstraint {
  ZMO_CLASS(QoxBrowserCollector, QoxDirectedConstraint);

 public:
  // It is not in the browser until it is put there.
  explicit QoxBrowserCollector(const ZmoRef<QoxFragment>& fragment);

  // The collector that holds the node, if any.
  static ZmoRef<QoxBrowserCollector> CollectorOf(const ZmoRef<QoxNode>& node);

  // Takes the node from any other collector, and shows it under this one unless it stands there.
  void AddChild(const ZmoRef<QoxNode>& child);
  // The node stays where it is in the browser.
  void RemoveChild(const ZmoRef<QoxNode>& child);
  // Hidden ones included; those that have been deleted left out.
  std::vector<ZmoRef<QoxNode>> GetChildren() const;
  // Whether a child has been deleted without leaving the list. RemoveChild(nullptr) forgets them.
  bool HasDeletedChildren() const;
  template <typename T>
  std::vector<ZmoRef<T>> GetChildrenOf() const {
    std::vector<ZmoRef<T>> found;
    for (const auto& child : children_)
      if (auto typed = ZmoCast<T>(child)) found.push_back(std::move(typed));
    return found;
  }
  // For QoxBrowserUtil::SortChildNodes.
  void SortChildren(const std::vector<ZmoRef<QoxNode>>& order);

  // The health of its children, as a host reads it: 4 when one is comatose, else 2 when one is
  // sick, else 0 (the numbers of QoxStateCollector::InputHealth).
  virtual uint32_t GetInputHealthStatus() const;
  // Appends the sketches that the folder holds, in child order; a plain folder holds none that it
  // reports.
  virtual void GetSketches(QoxNodes& /*sketches*/) const {}

  void GetDependencies(QoxDependencies& dependencies) const override;
  void SetDirectlySuppressed() override;
  void SetUnsuppressed() override;

 protected:
  QoxBrowserCollector() = default;

 private:
  void Fields(ZmoFields& f);

  std::vector<ZmoRef<QoxNode>> children_;
};

// On a node: the collector that holds it.
class QoxBrowserCollectorChildAttribute : public QoxAttribute {
  ZMO_CLASS(QoxBrowserCollectorChildAttribute, QoxAttribute);

 public:
  QoxBrowserCollectorChildAttribute(const ZmoRef<QoxNode>& child,
                                    const ZmoRef<QoxBrowserCollector>& parent);

  const ZmoRef<QoxBrowserCollector>& GetParent() const { return parent_; }

 private:
  QoxBrowserCollectorChildAttribute() = default;
  void Fields(ZmoFields& f);

  ZmoRef<QoxBrowserCollector> parent_;
};
