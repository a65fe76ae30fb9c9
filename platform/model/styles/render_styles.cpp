/*
 * Keeps named appearances in a table attached to a component, beside a map from old style names to
 * new ones. The lookups never create the table and answer nothing when the component, the table or
 * the name is absent. The writers go through TableOf, which makes the table on first use.
 */
#include "platform/model/styles/render_styles.h"

#include "platform/model/documents/component.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxRenderStyles, "{C4E92F17-68B3-4D0A-A7E5-21B9043D8C6F}");

void QoxRenderStyle::Fields(ZmoFields& f) {
  f(red);
  f(green);
  f(blue);
  f(opacity);
}

QoxRenderStyles::QoxRenderStyles(const ZmoRef<QoxComponent>& component) : QoxAttribute(component) {}

std::optional<QoxRenderStyle> QoxRenderStyles::Find(const ZmoRef<QoxComponent>& component,
                                                    const std::wstring& name) {
  const auto table = component ? component.Peek()->FindAttribute<QoxRenderStyles>() : nullptr;
  // The name is checked first because at throws for a missing key.
  if (!table || !table.Peek()->styles_.contains(name)) return std::nullopt;
  return table.Peek()->styles_.at(name);
}

void QoxRenderStyles::Define(const ZmoRef<QoxComponent>& component, const std::wstring& name,
                             const QoxRenderStyle& style) {
  // Unlike in Find, the component must not be null, as TableOf dereferences it.
  TableOf(component)->styles_.insert_or_assign(name, style);
}

void QoxRenderStyles::SetMigratedStyleName(const ZmoRef<QoxComponent>& component,
                                           const std::wstring& old_name, const std::wstring& name) {
  TableOf(component)->migrated_names_.insert_or_assign(old_name, name);
}

std::optional<std::wstring> QoxRenderStyles::GetMigratedStyleName(
    const ZmoRef<QoxComponent>& component, const std::wstring& old_name) {
  const auto table = component ? component.Peek()->FindAttribute<QoxRenderStyles>() : nullptr;
  if (!table || !table.Peek()->migrated_names_.contains(old_name)) return std::nullopt;
  // This gives a name, not a style, and follows one step only: with A to B and B to C recorded, A
  // gives B.
  return table.Peek()->migrated_names_.at(old_name);
}

ZmoRef<QoxRenderStyles> QoxRenderStyles::TableOf(const ZmoRef<QoxComponent>& component) {
  const auto table = component->FindAttribute<QoxRenderStyles>();
  return table ? table : Zmo::New<QoxRenderStyles>(component, component);
}

void QoxRenderStyles::Fields(ZmoFields& f) {
  f(styles_);
  f(migrated_names_);
}
