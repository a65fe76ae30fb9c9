/*
 * Resolves a stored link to another document's component, opening the source if need be, and makes
 * a QoxComponentDef for it in a given fragment. The public constructor delegates to the private
 * one for the template type before it makes the link; circular uses are left to
 * QoxComponentDef::Create to refuse.
 */
#include "platform/model/documents/component_template.h"

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxComponentTemplate, "{4A75C021-5FE0-4686-9E6D-9941731D723B}");

namespace {

// The type under which its instances were known.
constexpr WyxGUID kComponentTemplateType{"{A6B3BA8E-4F3C-4D0B-8635-8860FEBBF41A}"};

}  // namespace

QoxComponentTemplate::QoxComponentTemplate()
    : QoxTemplate(QoxTemplateInfo{.guid = kComponentTemplateType}) {}

QoxComponentTemplate::QoxComponentTemplate(const ZmoRef<QoxComponent>& source)
    : QoxComponentTemplate() {
  link_ = Zmo::New<NlxInstance>(this, source);
}

ZmoRef<QoxComponentDef> QoxComponentTemplate::NewComponentDef(
    const ZmoRef<QoxFragment>& fragment) const {
  const auto source = link_ ? link_.Peek()->RefdComponent() : nullptr;
  return source ? QoxComponentDef::Create(fragment, source) : nullptr;
}

void QoxComponentTemplate::Fields(ZmoFields& f) { f(link_, Owned{}); }
