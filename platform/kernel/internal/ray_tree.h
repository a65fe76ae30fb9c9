// Finds whether a ray meets any of many things, given their boxes.
#pragma once

#include <vector>

#include "platform/geometry/bbox.h"

namespace obx::internal {

struct Ray {
  ZuGePoint3d origin;
  ZuGeVector3d direction;
};

class RayTree {
 public:
  RayTree() = default;
  explicit RayTree(const std::vector<BBox>& boxes);

  BBox Box() const { return nodes_.empty() ? BBox() : nodes_.front().box; }

  // Asks `is_hit` about the position of each box that the ray passes through, until it agrees.
  bool AnyHit(const Ray& ray, const auto& is_hit) const {
    const ZuGeVector3d inverse(1 / ray.direction.x, 1 / ray.direction.y, 1 / ray.direction.z);
    for (size_t at = 0; at < nodes_.size();) {
      const Node& node = nodes_[at];
      const bool passes = PassesThrough(ray.origin, inverse, node.box);
      if (passes && node.size == 1 && is_hit(node.item)) return true;
      at += passes ? 1 : node.size;
    }
    return false;
  }

 private:
  // In the order of a walk that takes each node before those under it.
  struct Node {
    BBox box;
    size_t size = 1;  // with all nodes under it
    size_t item = 0;  // of a leaf
  };
  using Items = std::vector<size_t>::iterator;

  static bool PassesThrough(const ZuGePoint3d& origin, const ZuGeVector3d& inverse,
                            const BBox& box);
  void Add(const std::vector<BBox>& boxes, Items begin, Items end);

  std::vector<Node> nodes_;
};

}  // namespace obx::internal
