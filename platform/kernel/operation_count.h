// Counting kernel operations, and making one of them fail.
#pragma once

#include <cstdint>

namespace obx {
// How many operations that make or change geometry have been started in this process.
uint64_t operation_count();
// How many booleans were done tile by tile.
uint64_t tiled_boolean_count();
// How many operations were stopped midway by an interrupt request.
uint64_t stopped_operation_count();
}  // namespace obx

// While it lives, the n-th operation from now (1 is the next) does its work and then fails instead
// of committing. `repeat` makes as many operations fail in a row.
class ObxInjectedFault {
 public:
  // A signal is raised; a fault is a real one, at a bad address, in the operation's own code or in
  // the C library, where the kernel may not jump out of it.
  enum class Kind { kException, kSignal, kFault, kFaultInRuntime };

  explicit ObxInjectedFault(uint64_t n = 1, Kind kind = Kind::kException, uint64_t repeat = 1);
  ObxInjectedFault(const ObxInjectedFault&) = delete;
  ObxInjectedFault& operator=(const ObxInjectedFault&) = delete;
  ~ObxInjectedFault();

  bool Fired() const { return obx::operation_count() >= first_; }

 private:
  uint64_t first_;
};
