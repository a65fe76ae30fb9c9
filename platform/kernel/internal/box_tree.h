// Finds which of many boxes meet a given one.
#pragma once

#include <Bnd_Box.hxx>
#include <array>
#include <cstddef>
#include <vector>

namespace obx::internal {

class BoxTree {
 public:
  explicit BoxTree(const std::vector<Bnd_Box>& boxes);

  // Their positions, in no particular order. Boxes that touch meet.
  std::vector<size_t> Meeting(const Bnd_Box& box) const;

 private:
  struct Extent {
    explicit Extent(const Bnd_Box& box);
    bool Meets(const Extent& other) const;
    std::array<double, 3> low, high;
  };

  // The item in the middle of a range is its root; `all` covers the range.
  struct Item {
    Extent own, all;
    size_t position;
  };

  void Arrange(size_t begin, size_t end);
  void Search(size_t begin, size_t end, const Extent& extent, std::vector<size_t>& found) const;

  std::vector<Item> items_;
};

}  // namespace obx::internal
