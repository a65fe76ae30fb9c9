/*
 * Finds the boxes that meet a given one with a balanced binary tree laid out in a single array.
 * The constructor copies the boxes and arranges them once; after that a query only reads, and
 * skips a whole range when the extent around that range misses the query box.
 */
#include "platform/kernel/internal/box_tree.h"

#include <algorithm>

namespace obx::internal {

BoxTree::Extent::Extent(const Bnd_Box& box) {
  box.Get(low[0], low[1], low[2], high[0], high[1], high[2]);
}

bool BoxTree::Extent::Meets(const Extent& other) const {
  for (int axis = 0; axis < 3; ++axis)
    if (high[axis] < other.low[axis] || other.high[axis] < low[axis]) return false;
  return true;
}

BoxTree::BoxTree(const std::vector<Bnd_Box>& boxes) {
  // Void boxes have no bounds to read, so they are left out. That is why each item stores its
  // position in the input.
  for (size_t i = 0; i < boxes.size(); ++i)
    if (!boxes[i].IsVoid()) items_.push_back({Extent(boxes[i]), Extent(boxes[i]), i});
  Arrange(0, items_.size());
}

void BoxTree::Arrange(size_t begin, size_t end) {
  if (begin == end) return;
  Extent all = items_[begin].own;
  for (size_t i = begin; i < end; ++i) {
    for (int axis = 0; axis < 3; ++axis) {
      all.low[axis] = std::min(all.low[axis], items_[i].own.low[axis]);
      all.high[axis] = std::max(all.high[axis], items_[i].own.high[axis]);
    }
  }
  const int longest =
      std::ranges::max({0, 1, 2}, {}, [&](int axis) { return all.high[axis] - all.low[axis]; });
  const size_t middle = (begin + end) / 2;
  // The key is twice the centre along the longest axis: boxes from 0 to 2 and from 1 to 5 give 2
  // and 6.
  std::ranges::nth_element(
      items_.begin() + begin, items_.begin() + middle, items_.begin() + end, {},
      [&](const Item& item) { return item.own.low[longest] + item.own.high[longest]; });
  // Stored only now, because the partition above moves the items.
  items_[middle].all = all;
  Arrange(begin, middle);
  Arrange(middle + 1, end);
}

std::vector<size_t> BoxTree::Meeting(const Bnd_Box& box) const {
  std::vector<size_t> found;
  if (!box.IsVoid()) Search(0, items_.size(), Extent(box), found);
  return found;
}

void BoxTree::Search(size_t begin, size_t end, const Extent& extent,
                     std::vector<size_t>& found) const {
  const size_t middle = (begin + end) / 2;
  if (begin == end || !items_[middle].all.Meets(extent)) return;
  if (items_[middle].own.Meets(extent)) found.push_back(items_[middle].position);
  Search(begin, middle, extent, found);
  Search(middle + 1, end, extent, found);
}

}  // namespace obx::internal
