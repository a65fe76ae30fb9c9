// STEP files. Lengths are converted between the file's unit and centimetres.
#pragma once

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

namespace obx {

// All the shapes of the file as one body.
WyxResult read_step(const std::filesystem::path& file, ObxBODY& body,
                    const ObxPartition& partition);
// The caller owns the bodies. Several top-level products get a root that is named after the file.
WyxResult read_step_products(const std::filesystem::path& file, ObxStepProducts& products,
                             const ObxPartition& partition);

// In millimetres. Placements must be rigid. After a failure an earlier file is as it was.
WyxResult write_step_products(const std::filesystem::path& file, const ObxStepProducts& products);
// The bodies as one part, named after the file.
WyxResult write_step(const std::filesystem::path& file, const std::vector<ObxBODY>& bodies);

}  // namespace obx
