/*
 * Builds a binary tree of boxes as a flat array, each node directly before those under it, and
 * tests a ray against one box. A node's `size` lets the walk skip its whole subtree on a miss.
 */
#include "platform/kernel/internal/ray_tree.h"

#include <algorithm>
#include <numeric>

#include "platform/kernel/tolerances.h"

namespace obx::internal {

RayTree::RayTree(const std::vector<BBox>& boxes) {
  std::vector<size_t> items(boxes.size());
  std::iota(items.begin(), items.end(), 0);
  if (!items.empty()) Add(boxes, items.begin(), items.end());
}

void RayTree::Add(const std::vector<BBox>& boxes, Items begin, Items end) {
  constexpr double kMargin = get_distance_tolerance();
  BBox all, centers;
  for (auto item = begin; item != end; ++item) {
    all.Extend(boxes[*item]);
    centers.Extend(boxes[*item].Center());
  }
  all.Grow({kMargin, kMargin, kMargin});
  const size_t at = nodes_.size();
  nodes_.push_back({.box = all, .item = *begin});
  if (end - begin == 1) return;

  const ZuGeVector3d spread = centers.Diagonal();
  const int axis =
      std::ranges::max({0, 1, 2}, {}, [&](int candidate) { return spread[candidate]; });
  // Halving by count, not by position, keeps both ranges non-empty even when all centers coincide,
  // so the recursion ends.
  const Items middle = begin + (end - begin) / 2;
  std::ranges::nth_element(begin, middle, end, {},
                           [&](size_t item) { return (boxes[item].Center() - centers.min)[axis]; });
  Add(boxes, begin, middle);
  Add(boxes, middle, end);
  // Set by index, since adding children may reallocate `nodes_`. Three boxes give sizes 5, 1, 3,
  // 1, 1.
  nodes_[at].size = nodes_.size() - at;
}

bool RayTree::PassesThrough(const ZuGePoint3d& origin, const ZuGeVector3d& inverse,
                            const BBox& box) {
  const ZuGeVector3d to_min = box.min - origin, to_max = box.max - origin;
  // Starting at 0 rejects boxes behind the origin: leaving at -1 is before entering at 0.
  double enters = 0, leaves = DBL_MAX;
  for (int axis = 0; axis < 3; ++axis) {
    const double a = to_min[axis] * inverse[axis], b = to_max[axis] * inverse[axis];
    enters = std::max(enters, std::min(a, b));
    leaves = std::min(leaves, std::max(a, b));
  }
  return enters <= leaves;
}

}  // namespace obx::internal
