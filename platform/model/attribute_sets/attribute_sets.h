// Named sets of values that an object carries for the modules that work with it: the harness data
// of a part, the piping data of a work feature. The model gives them no meaning; it stores them
// with the object and copies them whole.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/model/core/attribute.h"

struct QoxAttributeSet {
  std::wstring name;
  std::map<std::wstring, std::wstring> values;

  bool operator==(const QoxAttributeSet&) const = default;
  void Fields(ZmoFields& f);
};
using QoxAttributeSets = std::vector<QoxAttributeSet>;

// The sets of one object, in the order in which they were added; names are unique.
class QoxAttributeSetsAttribute : public QoxAttribute {
  ZMO_CLASS(QoxAttributeSetsAttribute, QoxAttribute);

 public:
  explicit QoxAttributeSetsAttribute(const ZmoRef<QoxObject>& owner) : QoxAttribute(owner) {}

  const QoxAttributeSets& GetSets() const { return sets_; }
  // Null when there is no set of that name.
  const QoxAttributeSet* Find(const std::wstring& name) const;
  // False when there was no set of that name.
  bool Remove(const std::wstring& name);
  // Takes the place of a set of the same name, or comes last.
  void Put(const QoxAttributeSet& set);

 private:
  QoxAttributeSetsAttribute() = default;
  void Fields(ZmoFields& f);

  QoxAttributeSets sets_;
};
