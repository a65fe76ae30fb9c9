// STEP files. Lengths are converted between the file's unit and centimetres.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/partition.h"

struct ObxStepOccurrence {
  std::wstring name;  // may be empty
  size_t product;     // its place among the products
  ZuGeMatrix3d placement;
};

// A part has a body; an assembly has occurrences.
struct ObxStepProduct {
  bool IsAssembly() const { return body.IsNULL(); }

  std::wstring name;  // may be empty, or that of another product
  ObxBODY body;
  std::vector<ObxStepOccurrence> occurrences;
};

// Each product once, however often it is placed, and after all that it places. The last is the
// root.
using ObxStepProducts = std::vector<ObxStepProduct>;

// A STEP file is read in a process of its own, which is stopped when it takes longer or more
// memory than this. Both defaults leave room for large real assemblies.
struct ObxStepLimits {
  using Seconds = std::chrono::duration<double>;
  static constexpr Seconds kDefaultTime{300};

  Seconds time = kDefaultTime;
  uint64_t memory_bytes = 0;  // of address space; 0 for three quarters of the machine's memory
};

namespace obx {

// All the shapes of the file as one body. A file that holds no solid and no surface is refused.
WyxResult read_step(const std::filesystem::path& file, ObxBODY& body, const ObxPartition& partition,
                    const ObxStepLimits& limits = {});
// The caller owns the bodies. Several top-level products get a root that is named after the file.
WyxResult read_step_products(const std::filesystem::path& file, ObxStepProducts& products,
                             const ObxPartition& partition, const ObxStepLimits& limits = {});

// In millimetres. Placements must be rigid. The file is replaced whole, through a locked draft of
// its own, so that after a failure an earlier file is as it was.
WyxResult write_step_products(const std::filesystem::path& file, const ObxStepProducts& products);
// The bodies as one part, named after the file.
WyxResult write_step(const std::filesystem::path& file, const std::vector<ObxBODY>& bodies);

}  // namespace obx
