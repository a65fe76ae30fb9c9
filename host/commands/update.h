// tvqo update: brings the derives of a part up to date with their sources.
#pragma once

#include <string>

#include "platform/base/result.h"

struct UpdateOptions {
  std::string target;
  bool break_link = false;
};

// A source that cannot be opened leaves the file as it was, unless the links are to be broken. What
// fails in the compute is saved as failed, and reported.
WyxResult Update(const UpdateOptions& options);
