// The top of a fragment's browser tree, with the indexes over that tree. Everybody else goes
// through QoxBrowserUtil.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/model/browser/label_index.h"
#include "platform/storage/ref.h"

class QoxFragment;
class QoxNode;
class ZmoFields;

class QoxBrowserRoot {
 public:
  struct Order {
    std::vector<ZmoRef<QoxNode>> nodes;
    std::unordered_map<ZmoRefBase, size_t> positions;
  };

  const std::vector<ZmoRef<QoxNode>>& TopLevelNodes() const { return top_level_; }
  std::vector<ZmoRef<QoxNode>>& TopLevelNodes() { return top_level_; }

  // Both indexes are built on first use.
  const Order& GetOrder() const;
  const QoxLabelIndex& GetLabels(const QoxFragment& fragment) const;
  // Grows whenever a node enters, leaves or moves.
  uint64_t Revision() const { return revision_; }

  void NoteReordered();
  // An empty label stands for none.
  void NoteRelabelled(const std::wstring& old_label, const std::wstring& new_label);

  void Fields(ZmoFields& f);

 private:
  std::vector<ZmoRef<QoxNode>> top_level_;
  uint64_t revision_ = 0;
  mutable std::shared_ptr<const Order> order_;
  mutable std::optional<QoxLabelIndex> labels_;
};
