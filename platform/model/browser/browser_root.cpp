/*
 * Derives two indexes from the tree and treats them differently. Any reordering discards the
 * browser order, which the next query rebuilds whole; the label index is built once and then
 * amended label by label.
 */
#include "platform/model/browser/browser_root.h"

#include "platform/model/browser/browser_info_attribute.h"
#include "platform/model/core/fragment.h"
#include "platform/model/core/node.h"
#include "platform/storage/fields.h"

const QoxBrowserRoot::Order& QoxBrowserRoot::GetOrder() const {
  if (order_) return *order_;

  auto order = std::make_shared<Order>();
  // The stack is filled backwards so that the first node is popped first. With a and b at the top
  // and c under a, the order is a, c, b.
  std::vector<ZmoRef<QoxNode>> pending(top_level_.rbegin(), top_level_.rend());
  while (!pending.empty()) {
    const ZmoRef<QoxNode> node = std::move(pending.back());
    pending.pop_back();
    const auto* info = QoxBrowserInfoAttribute::Of(node);
    // A node met again under another parent keeps its first position, and its children are not
    // walked twice.
    if (!info || !order->positions.emplace(node, order->nodes.size()).second) continue;
    order->nodes.push_back(node);
    pending.insert(pending.end(), info->GetChildren().rbegin(), info->GetChildren().rend());
  }
  order_ = std::move(order);
  return *order_;
}

const QoxLabelIndex& QoxBrowserRoot::GetLabels(const QoxFragment& fragment) const {
  if (labels_) return *labels_;

  labels_.emplace();
  for (const auto& node : fragment.GetNodes()) {
    const auto* info = QoxBrowserInfoAttribute::Of(node);
    if (info && info->IsPlaced() && !info->GetLabel().empty()) labels_->Add(info->GetLabel());
  }
  return *labels_;
}

void QoxBrowserRoot::NoteReordered() {
  ++revision_;
  order_.reset();
}

void QoxBrowserRoot::NoteRelabelled(const std::wstring& old_label, const std::wstring& new_label) {
  // Nothing to amend yet: GetLabels will read the labels as they then stand.
  if (!labels_) return;
  if (!old_label.empty()) labels_->Remove(old_label);
  if (!new_label.empty()) labels_->Add(new_label);
}

void QoxBrowserRoot::Fields(ZmoFields& f) { f(top_level_); }
