// Names a node of an occurrence without needing it to exist, or its document to be open.
#pragma once

#include <cstdint>

#include "platform/model/assembly/passive_occ_path.h"
#include "platform/storage/object.h"

class QoxComponentDef;
class QoxNode;

class QoxNodeRef {
 public:
  QoxNodeRef() = default;
  // `path` leads from the source of the definition to the component that holds the node.
  QoxNodeRef(const ZmoRef<QoxComponentDef>& source, QoxPassiveOccPath path, uint32_t node_id);

  const QoxPassiveOccPath& GetPath() const { return path_; }
  uint32_t GetNodeId() const { return node_id_; }
  // Opens documents if need be; null when the node cannot be reached.
  ZmoRef<QoxNode> TargetNode() const;

  auto operator<=>(const QoxNodeRef&) const = default;
  void Fields(ZmoFields& f);

 private:
  ZmoRef<QoxComponentDef> source_;
  QoxPassiveOccPath path_;
  uint32_t node_id_ = 0;
};

// A QoxNodeRef with an identity, by which derives of earlier releases knew their source objects.
class QoxSourceKey : public ZmoIDed {
  ZMO_CLASS(QoxSourceKey, ZmoIDed);

 public:
  explicit QoxSourceKey(QoxNodeRef node) : node_(std::move(node)) {}

  const QoxNodeRef& NodeRef() const { return node_; }
  // For upgrades that find the node under another source.
  void SetNodeRef(QoxNodeRef node) { node_ = std::move(node); }

 private:
  QoxSourceKey() = default;
  void Fields(ZmoFields& f);

  QoxNodeRef node_;
};
