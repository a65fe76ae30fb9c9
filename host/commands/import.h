// tvqo import: makes a part, or an assembly with its parts, of a STEP file.
#pragma once

#include <string>

#include "platform/base/result.h"

struct ImportOptions {
  std::string model;
  std::string output;  // its extension says which of the two
};

// Documents that exist already are edited, so that what is derived from them follows.
WyxResult Import(const ImportOptions& options);
