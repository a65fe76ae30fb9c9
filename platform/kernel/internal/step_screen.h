// A quick look at a STEP file's text before the reader is let at it. The reader recurses once for
// each level of nesting and takes a number such as NaN at face value, so a file that nests lists
// without end or holds a number that is not finite is refused here, with the line that shows it.
#pragma once

#include <filesystem>

#include "platform/base/result.h"

namespace obx::internal {

// No model needs lists nested nearly this deep; the reader's stack would give out long after.
inline constexpr int kDeepestStepNesting = 100;

WyxResult ScreenStepText(const std::filesystem::path& file);

}  // namespace obx::internal
