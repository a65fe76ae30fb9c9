/*
 * Keeps a stack of services for each GUID, where the newest entry answers and a set without one
 * asks its fallback. Static services enter the process-wide set from their constructor and leave
 * it in their destructor; others are added and removed by hand.
 */
#include "platform/storage/interface_set.h"

#include "platform/storage/internal/runtime.h"
#include "platform/storage/segment.h"

ZmoStaticInterface::ZmoStaticInterface(const WyxGUID& id) : id_(id) {
  Interfaces()->entries_[id].push_back({.registration = this});
}

ZmoStaticInterface::~ZmoStaticInterface() {
  std::erase_if(Interfaces()->entries_[id_],
                [this](const auto& entry) { return entry.registration == this; });
}

SvxInterfaceSet* ZmoStaticInterface::Interfaces() const { return Zmo::StaticInterfaceSet(); }

void SvxInterfaceSet::Add(const WyxGUID& id, SvxInterface* service) {
  // Sharing ownership with an empty pointer gives one that points at the service but never deletes
  // it.
  const std::shared_ptr<SvxInterface> no_owner;
  Add(id, std::shared_ptr<SvxInterface>(no_owner, service));
}

void SvxInterfaceSet::Add(const WyxGUID& id, std::shared_ptr<SvxInterface> service) {
  entries_[id].push_back({.service = std::move(service)});
}

void SvxInterfaceSet::Remove(const WyxGUID& id, const SvxInterface* service) {
  std::erase_if(entries_[id], [service](const Entry& entry) {
    // A static entry has a null service, so without the first test removing null would drop it.
    return !entry.registration && entry.service.get() == service;
  });
}

SvxInterface* SvxInterfaceSet::Find(const WyxGUID& id) const {
  const auto found = entries_.find(id);
  // Removal can leave an empty list behind, which counts as no entry.
  if (found == entries_.end() || found->second.empty())
    return fallback_ ? fallback_->Find(id) : nullptr;
  const Entry& entry = found->second.back();
  // A static service registers while it is being constructed: only now is it known whole.
  return entry.registration ? dynamic_cast<SvxInterface*>(entry.registration) : entry.service.get();
}

namespace Zmo {

SvxInterfaceSet* StaticInterfaceSet() { return &Immortal<SvxInterfaceSet>(); }

SvxInterfaceSet* InterfaceSet(const ZmoRefBase& object) {
  return object ? &object.GetTargetSegment()->Interfaces() : nullptr;
}

}  // namespace Zmo
