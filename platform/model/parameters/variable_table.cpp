/*
 * A map from name to parameter, which also counts out names for new dimensions.
 */
#include "platform/model/parameters/variable_table.h"

#include <algorithm>

#include "platform/model/parameters/scalar.h"
#include "platform/storage/fields.h"

ZmoRef<QoxScalar> QoxVariableTable::Find(const std::wstring& name) const {
  const auto entry = parameters_.find(name);
  return entry != parameters_.end() ? entry->second : nullptr;
}

QoxScalars QoxVariableTable::All() const {
  QoxScalars all;
  for (const auto& [name, parameter] : parameters_)
    if (parameter) all.push_back(parameter);
  // The map runs by name, so "d10" would come before "d2"; the sort restores the order of node
  // ids.
  std::ranges::sort(all, {}, [](const auto& parameter) { return parameter.Peek()->GetNodeId(); });
  return all;
}

std::wstring QoxVariableTable::NextDimensionName() {
  for (;;) {
    // The counter moves on even past a taken name: with "d0" in use, the first call returns "d1"
    // and leaves it at 2.
    std::wstring name = L'd' + std::to_wstring(next_dimension_++);
    if (!Find(name)) return name;
  }
}

void QoxVariableTable::Add(const std::wstring& name, const ZmoRef<QoxScalar>& parameter) {
  parameters_[name] = parameter;
}

void QoxVariableTable::Remove(const std::wstring& name, const ZmoRef<QoxScalar>& parameter) {
  // An entry that now belongs to another parameter stays.
  if (Find(name) == parameter) parameters_.erase(name);
}

void QoxVariableTable::Fields(ZmoFields& f) {
  f(parameters_);
  f(next_dimension_);
}
