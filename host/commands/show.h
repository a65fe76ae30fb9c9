// tvqo show: prints a document's browser tree, with health and diagnoses, and its bodies.
#pragma once

#include <string>

#include "platform/base/result.h"

struct ShowOptions {
  std::string document;
};

// Shows the document as it is: nothing is computed or saved.
WyxResult Show(const ShowOptions& options);
