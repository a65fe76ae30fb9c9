/*
 * Keeps interfaces in one ordered list of references, which Fields hands over with the node. Find
 * takes the first registry of a fragment, and Ensure makes one only when Find has none. Lookups
 * skip entries that are null or have no definition, while Append and Move also drop the null ones
 * from the list.
 */
#include "platform/model/interfaces/interface_registry.h"

#include <algorithm>

#include "platform/model/core/fragment.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxCompInterfaceRegistry, "{E4B7A1C9-3D2F-4B86-9C05-6A8E1F2D7B48}");

ZmoRef<QoxCompInterfaceRegistry> QoxCompInterfaceRegistry::Find(
    const ZmoRef<QoxFragment>& fragment) {
  if (!fragment) return {};
  const auto registries = fragment.Peek()->GetNodesOf<QoxCompInterfaceRegistry>();
  return registries.empty() ? nullptr : registries.front();
}

ZmoRef<QoxCompInterfaceRegistry> QoxCompInterfaceRegistry::Ensure(
    const ZmoRef<QoxFragment>& fragment) {
  if (auto found = Find(fragment)) return found;
  return fragment ? Zmo::New<QoxCompInterfaceRegistry>(fragment, fragment) : nullptr;
}

std::vector<ZmoRef<QoxCompInterfaceConstraint>> QoxCompInterfaceRegistry::GetInterfaces() const {
  std::vector<ZmoRef<QoxCompInterfaceConstraint>> live;
  for (const auto& node : order_)
    if (node && node.Peek()->GetInterfaceDef()) live.push_back(node);
  return live;
}

ZmoRef<QoxCompInterfaceConstraint> QoxCompInterfaceRegistry::FindInterface(
    const QoxInterfaceId& id) const {
  // Nil matches nothing, not even a listed interface whose own id is nil.
  if (id.IsNil()) return {};
  for (const auto& node : order_)
    if (node && node.Peek()->GetInterfaceDef() && node.Peek()->GetInterfaceId() == id) return node;
  return {};
}

void QoxCompInterfaceRegistry::Append(const ZmoRef<QoxCompInterfaceConstraint>& node) {
  std::erase_if(order_, [](const auto& listed) { return listed.IsNull(); });
  order_.push_back(node);
}

bool QoxCompInterfaceRegistry::Move(const ZmoRef<QoxCompInterfaceConstraint>& node,
                                    const ZmoRef<QoxCompInterfaceConstraint>& anchor, bool before) {
  if (!node || !anchor || node == anchor) return false;
  std::erase_if(order_, [](const auto& listed) { return listed.IsNull(); });
  if (std::ranges::count(order_, node) == 0 || std::ranges::count(order_, anchor) == 0)
    return false;
  std::erase(order_, node);
  // Looked up only after the erase, which shifts positions and invalidates iterators. The anchor
  // is still there, as it was counted above and differs from node. Moving A after C in A, B, C
  // leaves B, C, then gives B, C, A.
  auto place = std::ranges::find(order_, anchor);
  if (!before) ++place;
  order_.insert(place, node);
  return true;
}

void QoxCompInterfaceRegistry::Fields(ZmoFields& f) { f(order_); }
