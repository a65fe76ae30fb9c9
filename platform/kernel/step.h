// STEP files.
#pragma once

#include <filesystem>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

// All the shapes of the file as one body, in centimetres.
WyxResult read_step(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition);

}  // namespace obx
