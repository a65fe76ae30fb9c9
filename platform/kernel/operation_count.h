// Counting kernel operations, and making one of them fail.
#pragma once

#include <cstdint>

namespace obx {
// How many operations that make or change geometry have been started in this process.
uint64_t operation_count();
}  // namespace obx

// While it lives, the n-th operation from now (1 is the next) does its work and then fails instead
// of committing. `repeat` makes as many operations fail in a row.
class ObxInjectedFault {
 public:
  enum class Kind { kException, kSignal };

  explicit ObxInjectedFault(uint64_t n = 1, Kind kind = Kind::kException, uint64_t repeat = 1);
  ObxInjectedFault(const ObxInjectedFault&) = delete;
  ObxInjectedFault& operator=(const ObxInjectedFault&) = delete;
  ~ObxInjectedFault();

  bool Fired() const { return obx::operation_count() >= first_; }

 private:
  uint64_t first_;
};
