// tvqo export: writes the bodies of a part or an assembly to a STEP file.
#pragma once

#include <string>

#include "platform/base/result.h"

struct ExportOptions {
  std::string document;
  std::string output;
};

WyxResult Export(const ExportOptions& options);
