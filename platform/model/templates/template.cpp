/*
 * Answers a template's queries from the QoxTemplateInfo that it was made with, so two templates of
 * one class can differ by data alone. The name is held as a message id and turned into text at
 * each call.
 */
#include "platform/model/templates/template.h"

#include "platform/base/resources.h"
#include "platform/model/features/instance.h"
#include "platform/model/templates/complex_template.h"
#include "platform/model/templates/template_arg_info.h"
#include "platform/model/templates/template_info_attribute.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE_TRANSIENT(QoxTemplate);
ZMO_DEFINE_TRANSIENT(QoxPrimitiveTemplate);

std::wstring QoxTemplate::GetName() const { return WyxStringResource(info_.name); }

MbKernel::EArgKind QoxTemplate::KindOf(size_t index) const {
  return index < info_.args.size() ? info_.args[index].kind : MbKernel::EArgKind::kInput;
}

QoxBrowserRep QoxTemplate::GetBrowserRep(const ZmoRef<QoxInstance>& instance) const {
  return info_.browser_rep ? info_.browser_rep(instance) : QoxBrowserRep{GetGuid(), GetName()};
}

// The states go through by reference, so what the function changes is the caller's own list.
WyxResult QoxTemplate::Compute(QoxComputeContext* context, QoxStates& states) const {
  if (!info_.compute) return WyxResult(kQoxTypeNotAvailable, "Model/Template");
  return info_.compute(context, states);
}

ZMO_DEFINE_TRANSIENT(QoxTemplateArgInfo);
ZMO_DEFINE_TRANSIENT(QoxComplexTemplate);
ZMO_DEFINE_TRANSIENT(QoxTemplateInfoAttribute);
