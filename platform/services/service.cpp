#include "platform/services/service.h"

#include <map>

#include "platform/model/documents/component.h"
#include "platform/storage/database.h"

namespace {

std::map<WyxGUID, SvxDocumentOffer::Maker>& Makers() {
  static std::map<WyxGUID, SvxDocumentOffer::Maker> makers;
  return makers;
}

}  // namespace

SvxDocumentOffer::SvxDocumentOffer(const WyxGUID& id, Maker make) : id_(id) {
  Makers()[id] = std::move(make);
}

SvxDocumentOffer::~SvxDocumentOffer() { Makers().erase(id_); }

SvxInterface* SvxDocumentOffer::Find(const ZmoRefBase& object, const WyxGUID& id) {
  if (SvxInterface* found = Zmo::FindInterface<SvxInterface>(object, id)) return found;

  ZmoDatabase* const document = Zmo::DatabaseOf(object);
  const auto component = document ? ZmoCast<QoxComponent>(document->Root()) : nullptr;
  const auto maker = Makers().find(id);
  if (!component || maker == Makers().end()) return nullptr;
  const std::shared_ptr<SvxInterface> made = maker->second(component);
  if (made) document->Interfaces().Add(id, made);
  return made.get();
}
