/*
 * Keeps a registry from GUID to factory, which a factory joins when constructed and leaves when
 * destroyed. A lookup finds the factory, which builds its template on the first request, publishes
 * it under the GUID and hands out that same one from then on.
 */
#include "platform/model/templates/template_factory.h"

#include <map>

#include "platform/base/resources.h"
#include "platform/storage/shared_objects.h"
#include "platform/storage/transaction.h"

namespace {

// A local static is made at the first call, so factories that are static objects in other source
// files can register in whatever order they are initialized.
std::map<WyxGUID, QoxTemplateFactory*>& Factories() {
  static std::map<WyxGUID, QoxTemplateFactory*> factories;
  return factories;
}

// A document names its templates by GUID, and so has them built as it loads.
const ZmoSharedObjectSupplier kSupplier([](const ZmoSharedKey& key) {
  ZmoTemplateMgr::GetTemplate(key.id);
});

}  // namespace

QoxTemplateFactory::QoxTemplateFactory(const WyxGUID& guid, uint32_t name, Builder builder)
    : guid_(guid), name_(name), builder_(builder) {
  Factories()[guid] = this;
}

QoxTemplateFactory::~QoxTemplateFactory() {
  Factories().erase(guid_);
  Zmo::Destroy(template_);  // it points into the factory's module
}

QoxTemplateFactory* QoxTemplateFactory::Find(const WyxGUID& guid) {
  const auto found = Factories().find(guid);
  return found == Factories().end() ? nullptr : found->second;
}

size_t QoxTemplateFactory::Count() { return Factories().size(); }

std::wstring QoxTemplateFactory::GetName() const { return WyxStringResource(name_); }

ZmoRef<QoxTemplate> QoxTemplateFactory::GetTemplate() {
  if (!template_) {
    // Lasts to the end of the block, so it covers the publishing as well as the building.
    const ZmoTransactionSuspension suspension;
    template_ = builder_(Zmo::TemplateSegment());
    Zmo::PublishSharedObject(template_, {guid_});
  }
  return template_;
}

ZmoRef<QoxTemplate> ZmoTemplateMgr::GetTemplate(const WyxGUID& guid) {
  QoxTemplateFactory* factory = QoxTemplateFactory::Find(guid);
  return factory ? factory->GetTemplate() : nullptr;
}
