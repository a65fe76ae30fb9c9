// Services found by the GUID of their interface: for the process, a document or a segment.
//
//   auto* exporter = Zmo::StaticInterfaceSet()->Find<SvxExport>(WyxGuidForSvxExport());
//   auto* part = Zmo::FindInterface<SvxPart>(node, WyxGuidForSvxPart());
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/base/guid.h"
#include "platform/storage/ref.h"

class SvxInterfaceSet;

class SvxInterface {
 public:
  virtual ~SvxInterface() = default;
};

// The base of interfaces that have one implementation for the process.
class SvxStaticInterface : public SvxInterface {};

// The second base of a static service: keeps it in the static set for as long as it exists.
class ZmoStaticInterface {
 public:
  explicit ZmoStaticInterface(const WyxGUID& id);
  ZmoStaticInterface(const ZmoStaticInterface&) = delete;
  virtual ~ZmoStaticInterface();

  SvxInterfaceSet* Interfaces() const;

 private:
  WyxGUID id_;
};

// A service added under a GUID in use hides the earlier one until it is removed.
class SvxInterfaceSet {
 public:
  explicit SvxInterfaceSet(const SvxInterfaceSet* fallback = nullptr) : fallback_(fallback) {}

  // The service must outlive its entry.
  void Add(const WyxGUID& id, SvxInterface* service);
  // The set keeps the service alive.
  void Add(const WyxGUID& id, std::shared_ptr<SvxInterface> service);
  void Remove(const WyxGUID& id, const SvxInterface* service);
  void Clear() { entries_.clear(); }

  // Null when there is none.
  SvxInterface* Find(const WyxGUID& id) const;
  template <typename Interface>
  Interface* Find(const WyxGUID& id) const {
    return dynamic_cast<Interface*>(Find(id));
  }

 private:
  friend class ZmoStaticInterface;

  struct Entry {
    std::shared_ptr<SvxInterface> service;
    ZmoStaticInterface* registration = nullptr;
  };

  const SvxInterfaceSet* fallback_;
  std::map<WyxGUID, std::vector<Entry>> entries_;
};

namespace Zmo {

SvxInterfaceSet* StaticInterfaceSet();
// The set of the object's segment, backed by that of its document; null for a null object.
SvxInterfaceSet* InterfaceSet(const ZmoRefBase& object);

template <typename Interface>
Interface* FindInterface(const ZmoRefBase& object, const WyxGUID& id) {
  const SvxInterfaceSet* set = InterfaceSet(object);
  return set ? set->Find<Interface>(id) : nullptr;
}

}  // namespace Zmo
