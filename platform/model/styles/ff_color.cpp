#include "platform/model/styles/ff_color.h"

#include "platform/model/core/fragment.h"
#include "platform/model/features/feature.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxFFColor, "{5D1C7B0E-3A64-4E1B-9C52-7F08D6A3B941}");

QoxFFColor::QoxFFColor(const ZmoRef<QoxFeature>& feature, Kind kind, std::wstring name)
    : QoxNode(feature->GetFragment()), feature_(feature), kind_(kind), name_(std::move(name)) {}

ZmoRef<QoxFFColor> QoxFFColor::Of(const ZmoRef<QoxFeature>& feature) {
  const QoxFragment* fragment = feature ? feature.Peek()->GetFragment().Peek() : nullptr;
  return fragment ? fragment->GetImmediateKindOfSuccessor<QoxFFColor>(feature) : nullptr;
}

void QoxFFColor::SetColorName(const std::wstring& name) {
  if (std::exchange(name_, name) != name) MarkEdited();
}

void QoxFFColor::GetDependencies(QoxDependencies& dependencies) const {
  dependencies.Add(feature_);
}

void QoxFFColor::Fields(ZmoFields& f) {
  f(feature_);
  f(kind_);
  f(name_);
}
