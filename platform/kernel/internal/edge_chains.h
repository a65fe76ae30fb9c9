// The loops of a face and the runs of a wire, as callers see them: without seams.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace obx::internal {

class ShapeTable;

struct Link {
  uint32_t edge;
  bool reversed;
};

using Chain = std::vector<Link>;

// `owner` is the id of a face or a wire; nothing for any other. A face's outer loop comes first.
std::vector<Chain> ChainsOf(const ShapeTable& table, uint32_t owner);
std::optional<Link> FindLink(const ShapeTable& table, uint32_t owner, uint32_t edge);

}  // namespace obx::internal
