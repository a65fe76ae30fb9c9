// How a feature presents itself in the browser.
#pragma once

#include <string>

#include "platform/base/guid.h"

struct QoxBrowserRep {
  WyxGUID kind;
  std::wstring name;  // the stem of its default label
};
