// The names that a container's references use, each held once.
#pragma once

#include <cstddef>
#include <unordered_set>

#include "platform/naming/name.h"

class FqxNameTable {
 public:
  // The table's own copy of the name, which equal names then share.
  FqxName Intern(const FqxName& name) { return *names_.insert(name).first; }
  bool Contains(const FqxName& name) const { return names_.contains(name); }
  size_t size() const { return names_.size(); }

 private:
  std::unordered_set<FqxName> names_;
};
