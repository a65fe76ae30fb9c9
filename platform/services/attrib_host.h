// Reading and writing the named attribute sets of a document's objects, for the modules that keep
// their data in them.
#pragma once

#include <string>

#include "platform/model/attribute_sets/attribute_sets.h"
#include "platform/services/service.h"

class SvxAttribHost : public SvxDocumentService<SvxAttribHost> {
 public:
  static constexpr WyxGUID kId{"{8C2D51A7-0E94-4B3F-A6D8-71F5E2B9C430}"};

  // Null when the object carries no sets.
  virtual const QoxAttributeSets* FindAttribSets(const ZmoRef<QoxObject>& object) const = 0;
  // The set of that name, taking the place of the object's set of that name.
  virtual void PutAttribSet(const ZmoRef<QoxObject>& object, const QoxAttributeSet& set) = 0;
  // False when the object has no set of that name.
  virtual bool RemoveAttribSet(const ZmoRef<QoxObject>& object, const std::wstring& name) = 0;

  static const QoxAttributeSet* FindAttribSet(const QoxAttributeSets& sets,
                                              const std::wstring& name);
};
