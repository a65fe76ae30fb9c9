// Files in the kernel's own text format, which has no units.
#pragma once

#include <filesystem>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

namespace obx {

WyxResult read_brep(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition);
WyxResult write_brep(const std::filesystem::path& file, const ObxBODY& body);

}  // namespace obx
