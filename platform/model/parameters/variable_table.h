// The named parameters of a fragment, by name. QoxScalar keeps it up to date.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/storage/ref.h"

class QoxScalar;
class ZmoFields;

class QoxVariableTable {
 public:
  // Null when no parameter has that name; case counts.
  ZmoRef<QoxScalar> Find(const std::wstring& name) const;
  // In the order of their node ids.
  std::vector<ZmoRef<QoxScalar>> All() const;
  // "d0", "d1"...: a name that is free, and is not handed out again.
  std::wstring NextDimensionName();

  void Add(const std::wstring& name, const ZmoRef<QoxScalar>& parameter);
  void Remove(const std::wstring& name, const ZmoRef<QoxScalar>& parameter);

  void Fields(ZmoFields& f);

 private:
  std::map<std::wstring, ZmoRef<QoxScalar>> parameters_;
  uint32_t next_dimension_ = 0;
};
