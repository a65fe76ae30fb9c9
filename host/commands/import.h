// tvqo import: makes a part, or an assembly with its parts, of a STEP file.
#pragma once

#include <optional>
#include <string>

#include "platform/base/result.h"
#include "platform/kernel/step.h"

struct ImportOptions {
  std::string model;
  std::string output;  // its extension says which of the two
  double step_time_limit = ObxStepLimits::kDefaultTime.count();  // seconds
  std::optional<double> step_memory_limit;                       // MiB
  bool verbose = false;                                          // lists the files written
};

// Documents that exist already are edited, so that what is derived from them follows.
WyxResult Import(const ImportOptions& options);
