// Carries appearances from one component to another.
#pragma once

#include <string>

#include "platform/services/service.h"

class QoxComponent;

class SvxStyleStaticUtil : public SvxStaticService<SvxStyleStaticUtil> {
 public:
  static constexpr WyxGUID kId{"{8B6F40D3-1E7A-4C95-B2D8-5A93E0C7146B}"};

  // Answers the name that the style goes by in the target. A style of that name that the target has
  // already stays as it is, and a name that the source does not define is passed on.
  virtual std::wstring CopyStyle(const std::wstring& name, const ZmoRef<QoxComponent>& source,
                                 const ZmoRef<QoxComponent>& target) = 0;
};
