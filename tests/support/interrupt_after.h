// Asks for an interrupt once a long kernel operation has counted so many steps, of any step or of
// `only` alone, and follows how far they got.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/kernel/progress.h"

class InterruptAfter {
 public:
  static constexpr size_t kNever = SIZE_MAX;

  explicit InterruptAfter(size_t steps, ObxLongStep only = ObxLongStep::kNone) {
    ObxKernelProgress::Current().SetObserver([=, this](ObxLongStep step, size_t done, size_t) {
      if (only != ObxLongStep::kNone && step != only) return;
      most_done_ = std::max(most_done_, done);
      last_step_ = step;
      if (done == steps) ObxKernelProgress::Current().RequestInterrupt();
    });
  }
  ~InterruptAfter() {
    ObxKernelProgress::Current().SetObserver({});
    ObxKernelProgress::Current().WithdrawInterrupt();
  }
  InterruptAfter(const InterruptAfter&) = delete;
  InterruptAfter& operator=(const InterruptAfter&) = delete;

  size_t MostDone() const { return most_done_; }
  ObxLongStep LastStep() const { return last_step_; }

 private:
  // The observer is called one call at a time.
  size_t most_done_ = 0;
  ObxLongStep last_step_ = ObxLongStep::kNone;
};
