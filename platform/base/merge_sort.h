// A stable sort that is safe for any comparison, even one that is no strict weak order.
#pragma once

#include <cstddef>
#include <vector>

namespace Wyx {

template <typename T, typename Before>
void MergeSort(std::vector<T>& items, Before before) {
  if (items.size() < 2) return;
  const auto middle = items.begin() + items.size() / 2;
  std::vector<T> left(items.begin(), middle), right(middle, items.end());
  MergeSort(left, before);
  MergeSort(right, before);
  size_t l = 0, r = 0;
  for (T& item : items) {
    const bool from_right = l == left.size() || (r < right.size() && before(right[r], left[l]));
    item = std::move(from_right ? right[r++] : left[l++]);
  }
}

}  // namespace Wyx
