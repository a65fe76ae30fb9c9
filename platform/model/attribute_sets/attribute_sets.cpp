/*
 * Keeps an object's named sets in a vector and searches it by name; Put keeps names unique by
 * overwriting a set where it stands.
 */
#include "platform/model/attribute_sets/attribute_sets.h"

#include <algorithm>

#include "platform/storage/define_class.h"

ZMO_DEFINE(QoxAttributeSetsAttribute, "{3E9B7C14-5A2D-4F86-B0E1-6C47D9A2F853}");

void QoxAttributeSet::Fields(ZmoFields& f) {
  f(name);
  f(values);
}

// The pointer leads into the vector itself, so do not hold it across a Put or Remove.
const QoxAttributeSet* QoxAttributeSetsAttribute::Find(const std::wstring& name) const {
  const auto found = std::ranges::find(sets_, name, &QoxAttributeSet::name);
  return found == sets_.end() ? nullptr : &*found;
}

bool QoxAttributeSetsAttribute::Remove(const std::wstring& name) {
  return std::erase_if(sets_, [&](const QoxAttributeSet& set) { return set.name == name; }) > 0;
}

void QoxAttributeSetsAttribute::Put(const QoxAttributeSet& set) {
  if (const auto found = std::ranges::find(sets_, set.name, &QoxAttributeSet::name);
      found != sets_.end())
    *found = set;
  else
    sets_.push_back(set);
}

void QoxAttributeSetsAttribute::Fields(ZmoFields& f) { f(sets_); }
