// What the interfaces of services share: each names its GUID as `kId`, and is found by it.
//
//   if (auto* bodies = SvxBodyManagerUtil::Get()) ...   // one for the process
//   if (auto* part = SvxPart::Of(any_object)) ...       // one for each document that offers it
//
// A service may be absent, and every caller says what it does then.
#pragma once

#include <functional>
#include <memory>

#include "platform/storage/interface_set.h"

class QoxComponent;

// While it exists, a document that is asked for the service `id` gets one from `make`, which
// answers null for a component that does not offer it.
class SvxDocumentOffer {
 public:
  using Maker = std::function<std::shared_ptr<SvxInterface>(const ZmoRef<QoxComponent>&)>;

  SvxDocumentOffer(const WyxGUID& id, Maker make);
  SvxDocumentOffer(const SvxDocumentOffer&) = delete;
  ~SvxDocumentOffer();

  // The service in the interface set of the object's document, made on first use.
  static SvxInterface* Find(const ZmoRefBase& object, const WyxGUID& id);

 private:
  WyxGUID id_;
};

template <typename Interface>
class SvxStaticService : public SvxStaticInterface {
 public:
  static Interface* Get() { return Zmo::StaticInterfaceSet()->Find<Interface>(Interface::kId); }
};

template <typename Interface>
class SvxDocumentService : public SvxInterface {
 public:
  static Interface* Of(const ZmoRefBase& object) {
    return dynamic_cast<Interface*>(SvxDocumentOffer::Find(object, Interface::kId));
  }
};
