// Kernel operations in the terms of features.
#pragma once

#include "platform/kernel/boolean.h"
#include "platform/model/states/enum.h"

namespace QoxKernelModeler {

// Changes the blank and consumes the tool. An operation other than cut, join and intersect fails.
// Without `had_effect` the kernel is free to do it later, together with others on that blank.
WyxResult PerformBoolean(QoxOperation operation, const ObxBODY& tool, const ObxBODY& blank,
                         bool* had_effect = nullptr, const ObxBooleanOptions& options = {});

}  // namespace QoxKernelModeler
