#include "platform/model/assembly/component_instance.h"

#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/documents/component_def.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxComponentInstance, "{FF4616E0-9F01-4666-9273-67BF4026DEC3}");

QoxComponentInstance::QoxComponentInstance(const ZmoRef<QoxComponentDef>& definition,
                                           const ZuGeMatrix3d& position, uint32_t index)
    : QoxNode(definition->GetFragment()),
      definition_(definition),
      position_(position),
      index_(index) {}

void QoxComponentInstance::Fields(ZmoFields& f) {
  f(definition_);
  f(position_);
  f(index_);
  f(is_weld_bead_);
}

ZmoRef<QoxComponent> QoxComponentInstance::GetComponent() const {
  return definition_ ? definition_.Peek()->GetComponent() : nullptr;
}

void QoxComponentInstance::SetPosition(const ZuGeMatrix3d& position) {
  if (std::exchange(position_, position) != position) MarkEdited();
}

void QoxComponentInstance::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(definition_);
}

void QoxComponentInstance::MakeDefaultBrowserLabel() {
  const std::wstring file = definition_ ? definition_->GetNlxInstance()->PathLoc().FilePath() : L"";
  SetBrowserLabel(Wyx::FromFilePath(Wyx::ToFilePath(file).stem()) + L":" + std::to_wstring(index_));
}
