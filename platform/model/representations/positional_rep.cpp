#include "platform/model/representations/positional_rep.h"

#include "platform/model/representations/design_view.h"
#include "platform/model/representations/named_attribute.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxPositionalRep, "{EF5F1491-E238-4B48-A9D0-CB5A06D2951C}");

std::wstring QoxPositionalRep::DefaultName() { return QoxDesignView::DefaultName(); }

bool QoxPositionalRep::Exists(const ZmoRef<QoxComponent>& assembly, const std::wstring& name) {
  return assembly && (name == DefaultName() || Find(assembly, name));
}

std::wstring QoxPositionalRep::CurrentName(const ZmoRef<QoxComponent>& assembly) {
  for (const auto& attribute : assembly.Peek()->GetAttributeChain())
    if (const auto rep = ZmoCast<QoxPositionalRep>(attribute); rep && rep.Peek()->is_current_)
      return rep.Peek()->name_;
  return DefaultName();
}

ZmoRef<QoxPositionalRep> QoxPositionalRep::Find(const ZmoRef<QoxComponent>& assembly,
                                                const std::wstring& name) {
  return FindNamedAttribute<QoxPositionalRep>(assembly, name);
}

ZmoRef<QoxPositionalRep> QoxPositionalRep::FindOrAdd(const ZmoRef<QoxComponent>& assembly,
                                                     const std::wstring& name) {
  const auto found = Find(assembly, name);
  return found ? found : Zmo::New<QoxPositionalRep>(assembly, assembly, name);
}

QoxPositionalRep::QoxPositionalRep(const ZmoRef<QoxComponent>& assembly, std::wstring name)
    : QoxAttribute(assembly), name_(std::move(name)) {}

void QoxPositionalRep::Fields(ZmoFields& f) {
  f(name_);
  f(is_current_);
  f(overrides_);
}

void QoxPositionalRep::MakeCurrent() {
  for (const auto& attribute : GetOwner()->GetAttributeChain())
    if (const auto rep = ZmoCast<QoxPositionalRep>(attribute))
      rep->is_current_ = rep.Peek() == this;
}

std::optional<ZuGeMatrix3d> QoxPositionalRep::GetOverride(const QoxPassiveOccPath& path) const {
  const auto entry = overrides_.find(path);
  return entry == overrides_.end() ? std::nullopt : std::optional(entry->second);
}

void QoxPositionalRep::SetOverride(const QoxPassiveOccPath& path, const ZuGeMatrix3d& position) {
  overrides_.insert_or_assign(path, position);
  if (const auto assembly = ZmoCast<QoxComponent>(GetOwner())) assembly->NoteChanged();
}
