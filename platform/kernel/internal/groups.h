#pragma once
// Sets of indices that are joined one pair at a time: the groups of faces that merge into one, or
// of pieces that a cut divided.
#include <numeric>
#include <vector>

namespace obx::internal {

class Groups {
 public:
  explicit Groups(int size) : leaders_(size) { std::iota(leaders_.begin(), leaders_.end(), 0); }

  // The leader of the group that holds the member.
  int Of(int member) {
    while (leaders_[member] != member) member = leaders_[member] = leaders_[leaders_[member]];
    return member;
  }
  void Join(int a, int b) { leaders_[Of(a)] = Of(b); }

 private:
  std::vector<int> leaders_;
};

}  // namespace obx::internal
