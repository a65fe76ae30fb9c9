/*
 * Keeps the instances of components placed in an assembly, with one shared definition for each
 * component. Placing reuses or creates the definition, and removing drops it once nothing depends
 * on it. Demoting combines the two: it places the component in the inner assembly, records where
 * the instance went, and then removes the old one here.
 */
#include "platform/model/assembly/assembly.h"

#include <algorithm>

#include "platform/model/browser/browser_util.h"
#include "platform/model/core/fragment.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxAssembly, "{64E693D0-B8EA-42EB-B538-248D56D110CB}");

ZmoRef<QoxAssembly> QoxAssembly::Create(ZmoSegment* segment) {
  return Zmo::New<QoxAssembly>(segment, WithFragment{});
}

ZmoRef<QoxComponentInstance> QoxAssembly::Place(const ZmoRef<QoxComponent>& component,
                                                const ZuGeMatrix3d& position) {
  if (!component) return {};
  auto placed = std::ranges::find_if(placed_, [&](const Placed& entry) {
    return entry.definition &&
           entry.definition.Peek()->GetNlxInstance().Peek()->RefdComponentIfOpen() == component;
  });
  if (placed == placed_.end()) {
    const auto definition = QoxComponentDef::Create(GetFragment(), component);
    if (!definition) return {};
    // Inserting can move the vector's storage, so the iterator is taken anew from the result.
    placed = placed_.insert(placed, {definition});
  }
  // The count only goes up while the definition lives: after placing three and removing the
  // second, the next gets 4. Once the definition is gone, numbering begins again at 1.
  const auto instance =
      Zmo::New<QoxComponentInstance>(this, placed->definition, ++placed->last_index, position);
  QoxBrowserUtil::MakeBrowserVisible(instance);
  return instance;
}

void QoxAssembly::Remove(const ZmoRef<QoxComponentInstance>& instance) {
  if (!instance || instance.Peek()->GetFragment() != GetFragment()) return;
  // Fetched first, since the instance cannot be asked once it is destroyed.
  const ZmoRef<QoxComponentDef> definition = instance.Peek()->GetDefinition();
  Zmo::Destroy(instance);
  if (!definition || !GetFragment()->GetImmediateDependents(definition).empty()) return;
  Zmo::Destroy(definition);
  // References to the destroyed definition now read as null, which is how its entry is found.
  std::erase_if(placed_, [](const Placed& entry) { return !entry.definition; });
}

ZmoRef<QoxComponentInstance> QoxAssembly::Demote(const ZmoRef<QoxComponentInstance>& instance,
                                                 const ZmoRef<QoxComponentInstance>& sub_assembly) {
  const auto is_ours = [&](const auto& node) {
    return node && node.Peek()->GetFragment() == GetFragment();
  };
  if (!is_ours(instance) || !is_ours(sub_assembly)) return {};
  const auto inner = ZmoCast<QoxAssembly>(sub_assembly->GetComponent());
  if (!inner) return {};
  // The inner position times that of the sub-assembly must give the old position: with the
  // sub-assembly at x = 10 and the instance at x = 15, it becomes 5. Nothing has changed here yet,
  // so a null result can simply be returned.
  const auto moved = inner->Place(instance->GetComponent(),
                                  sub_assembly->GetPosition().inverse() * instance->GetPosition());
  if (!moved) return {};

  if (instance->Suppressed()) moved->SetDirectlySuppressed();
  if (!instance->IsVisible()) moved->SetInvisible();
  // Both ids are needed, so this comes before the removal.
  forwardings_[instance->GetNodeId()] = {sub_assembly->GetNodeId(), moved->GetNodeId()};
  Remove(instance);
  return moved;
}

std::vector<ZmoRef<QoxComponentInstance>> QoxAssembly::GetInstances() const {
  std::vector<ZmoRef<QoxComponentInstance>> instances;
  for (const auto& node : QoxBrowserUtil::GetAllBrowserNodesInOrderNoDups(GetFragment()))
    if (auto instance = ZmoCast<QoxComponentInstance>(node))
      instances.push_back(std::move(instance));
  return instances;
}

ZmoRef<QoxComponentInstance> QoxAssembly::GetInstance(uint32_t id) const {
  return ZmoCast<QoxComponentInstance>(GetFragment().Peek()->GetNode(id));
}

// Follows one step only. The pointer leads into the map and holds as long as its entry does.
const QoxPassiveOccPath* QoxAssembly::FindForwarding(uint32_t former_id) const {
  const auto entry = forwardings_.find(former_id);
  return entry != forwardings_.end() ? &entry->second : nullptr;
}

void QoxAssembly::Placed::Fields(ZmoFields& f) {
  f(definition);
  f(last_index);
}

void QoxAssembly::Fields(ZmoFields& f) {
  f(placed_);
  f(forwardings_);
}
