/*
 * Keeps the hidden objects of an import in a set, as an attribute of its collector.
 * SetInvisibleOverride makes the attribute when it is first called, and HasInvisibleOverride
 * searches it for the object and those above.
 */
#include "platform/derive/import_context.h"

#include "platform/derive/collector.h"
#include "platform/derive/copier.h"
#include "platform/derive/entities/key_builder.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxAssociativeImportContext, "{E07A5C29-94D1-4F38-8B6E-3C12F7A9D054}");

QoxAssociativeImportContext::QoxAssociativeImportContext(const ZmoRef<QoxDerivedCollector>& import)
    : QoxAttribute(import) {}

bool QoxAssociativeImportContext::HasInvisibleOverride(const ZmoRef<QoxDerivedKeyBuilder>& object) {
  const auto import = object ? object.Peek()->GetDerCollector() : nullptr;
  const auto context =
      import ? import.Peek()->FindAttribute<QoxAssociativeImportContext>() : nullptr;
  // Without the attribute nothing has been hidden, so the walk does not start.
  for (auto key = object; context && key; key = key.Peek()->GetKeyAbove())
    if (context.Peek()->invisible_.contains(key)) return true;
  return false;
}

void QoxAssociativeImportContext::SetInvisibleOverride(const ZmoRef<QoxDerivedKeyBuilder>& object,
                                                       bool invisible) {
  const auto import = object ? object.Peek()->GetDerCollector() : nullptr;
  if (!import) return;
  auto context = import->FindAttribute<QoxAssociativeImportContext>();
  if (!context) context = Zmo::New<QoxAssociativeImportContext>(import, import);
  // Entries that have become null go too. When `invisible` is false, this removal is the whole
  // change.
  std::erase_if(context->invisible_, [&](const auto& key) { return !key || key == object; });
  if (invisible) context->invisible_.insert(object);
  object.Peek()->GetCopier()->MarkEdited();
}

void QoxAssociativeImportContext::Fields(ZmoFields& f) { f(invisible_); }
