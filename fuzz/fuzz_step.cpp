// The libFuzzer target for STEP files. An input is read as tvqo import reads it, in a reader
// process within limits, and is also taken for what a reader that the file led astray might answer:
// both must be refused or read, never crash or hang this process.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel/body.h"
#include "platform/kernel/internal/step_transfer.h"
#include "platform/kernel/step.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint64_t kReaderMemory = uint64_t{2} << 30;
  static const fs::path file =
      fs::temp_directory_path() / ("fuzz-" + std::to_string(getpid()) + ".step");
  const std::string bytes(data, data + size);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  ObxStepProducts products;
  const ObxStepLimits limits{.time = std::chrono::seconds(10), .memory_bytes = kReaderMemory};
  (void)obx::read_step_products(file, products, {}, limits);
  for (const ObxStepProduct& product : products) obx::delete_entity(product.body);

  std::vector<obx::internal::StepShapeProduct> answered;
  (void)obx::internal::DecodeStepAnswer(std::string(obx::internal::kStepAnswerMagic) + bytes, file,
                                        answered);
  return 0;
}
