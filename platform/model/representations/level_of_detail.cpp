#include "platform/model/representations/level_of_detail.h"

#include "platform/model/representations/named_attribute.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxLevelOfDetail, "{5FDACF57-9292-42C7-89E1-D12A84778780}");

bool QoxLevelOfDetail::Exists(const ZmoRef<QoxComponent>& assembly, const std::wstring& name) {
  return assembly && (name.empty() || Find(assembly, name));
}

ZmoRef<QoxLevelOfDetail> QoxLevelOfDetail::Find(const ZmoRef<QoxComponent>& assembly,
                                                const std::wstring& name) {
  return FindNamedAttribute<QoxLevelOfDetail>(assembly, name);
}

ZmoRef<QoxLevelOfDetail> QoxLevelOfDetail::FindOrAdd(const ZmoRef<QoxComponent>& assembly,
                                                     const std::wstring& name) {
  const auto found = Find(assembly, name);
  return found ? found : Zmo::New<QoxLevelOfDetail>(assembly, assembly, name);
}

QoxLevelOfDetail::QoxLevelOfDetail(const ZmoRef<QoxComponent>& assembly, std::wstring name)
    : QoxAttribute(assembly), name_(std::move(name)) {}

void QoxLevelOfDetail::Fields(ZmoFields& f) {
  f(name_);
  f(suppressed_);
}

void QoxLevelOfDetail::SetSuppressed(const QoxPassiveOccPath& path, bool suppressed) {
  if (suppressed)
    suppressed_.insert(path);
  else
    suppressed_.erase(path);
  if (const auto assembly = ZmoCast<QoxComponent>(GetOwner())) assembly->NoteChanged();
}
