// What the interfaces of services share: each names its GUID as `kId`, and is found by it.
//
//   if (auto* bodies = SvxBodyManagerUtil::Get()) ...   // one for the process
//   if (auto* part = SvxPart::Of(any_object)) ...       // one for each document that offers it
//
// A service may be absent, and every caller says what it does then.
#pragma once

#include "platform/storage/interface_set.h"

template <typename Interface>
class SvxStaticService : public SvxStaticInterface {
 public:
  static Interface* Get() { return Zmo::StaticInterfaceSet()->Find<Interface>(Interface::kId); }
};

template <typename Interface>
class SvxDocumentService : public SvxInterface {
 public:
  static Interface* Of(const ZmoRefBase& object) {
    return Zmo::FindInterface<Interface>(object, Interface::kId);
  }
};
