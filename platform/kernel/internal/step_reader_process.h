// Runs the STEP reader in a process of its own, within limits of time and memory, so that a file
// that crashes, hangs or floods the reader costs only that process.
#pragma once

#include <filesystem>
#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/internal/step_transfer.h"
#include "platform/kernel/step.h"

namespace obx::internal {

// The program that runs obx::run_step_reader, installed beside the platform's library or in the bin
// folder beside the library's own.
inline constexpr const char* kStepReaderProgram = "tvqo-read-step";

WyxResult ReadStepInReader(const std::filesystem::path& file, StepReading reading,
                           const ObxStepLimits& limits, std::vector<StepShapeProduct>& products);

}  // namespace obx::internal
