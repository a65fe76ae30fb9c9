// tvqo demo: builds a small assembly, derives a part from it, and lets that follow a change.
#pragma once

#include <string>

#include "platform/base/result.h"

struct DemoOptions {
  std::string folder = "tvqo-demo";
  bool replace = false;  // the documents that the folder holds; else it must hold none
};

WyxResult Demo(const DemoOptions& options);
