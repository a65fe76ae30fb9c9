// Finds one of the representations that a component keeps as attributes, by its name.
#pragma once

#include <string>

#include "platform/model/core/attribute.h"
#include "platform/model/documents/component.h"

template <typename Representation>
ZmoRef<Representation> FindNamedAttribute(const ZmoRef<QoxComponent>& component,
                                          const std::wstring& name) {
  if (!component) return {};
  for (const auto& attribute : component.Peek()->GetAttributeChain())
    if (auto found = ZmoCast<Representation>(attribute); found && found.Peek()->GetName() == name)
      return found;
  return {};
}
