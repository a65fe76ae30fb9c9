/*
 * Keeps a parameter's name and its fragment's variable table in step: SetName checks the name,
 * moves the table entry and then stores the name. Destruction goes the same way, with an empty
 * name.
 */
#include "platform/model/parameters/scalar.h"

#include "platform/model/core/fragment.h"
#include "platform/model/documents/component.h"
#include "platform/model/parameters/variable_table.h"
#include "platform/model/units/unit_parser.h"
#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxScalar, "{5660B3D8-9CD9-468C-94AD-D5605CD9F40E}");

bool QoxScalar::SetName(const std::wstring& name) {
  if (name == name_) return true;
  if (!name.empty() && !QoxUnitParserUtil::IsValidVariableStr(name)) return false;
  if (const auto fragment = GetFragment()) {
    QoxVariableTable& variables = fragment->Variables();
    if (variables.Find(name)) return false;
    variables.Remove(name_, this);
    if (!name.empty()) variables.Add(name, this);
  }
  // Read while `name_` still holds the old name. Giving a first name or taking the name away
  // announces nothing.
  const bool is_rename = !name_.empty() && !name.empty();
  name_ = name;
  if (is_rename) AnnounceChange();
  return true;
}

void QoxScalar::AnnounceChange() const {
  const QoxFragment* fragment = GetFragment().Peek();
  if (fragment && fragment->GetContainer()) fragment->GetContainer()->NoteChanged();
}

void QoxScalar::BeforeDestroy() {
  // Takes the entry out of the table, which would otherwise still list this parameter.
  SetName({});
  QoxState::BeforeDestroy();
}

// A name is unique in its fragment, so a clone starts without one.
void QoxScalar::Fields(ZmoFields& f) {
  f(name_, NotCloned{});
  f(internal_);
  f(of_document_);
}
