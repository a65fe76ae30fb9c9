/*
 * Keeps one process-wide progress record, which a step counter opens on construction and clears on
 * destruction, even when a thrown refusal unwinds the operation. A requested interrupt takes
 * effect only where the operation calls CheckInterrupt.
 */
#include "platform/kernel/progress.h"

#include <mutex>

#include "platform/kernel/internal/commit.h"

namespace {

std::mutex observer_mutex;

}  // namespace

ObxKernelProgress& ObxKernelProgress::Current() {
  static ObxKernelProgress progress;
  return progress;
}

void ObxKernelProgress::Begin(ObxLongStep step, size_t in_all) {
  done_ = 0;
  in_all_ = in_all;
  // Set last, so a thread that sees the new step finds its counts already in place.
  step_ = step;
}

void ObxKernelProgress::End() {
  step_ = ObxLongStep::kNone;
  in_all_ = 0;
  done_ = 0;
}

void ObxKernelProgress::StepDone(ObxLongStep step) {
  const size_t done = ++done_;
  // The observer runs under this lock, so it must not count a step itself.
  const std::scoped_lock lock(observer_mutex);
  if (observer_) observer_(step, done, in_all_);
}

ObxStepCounter::ObxStepCounter(ObxLongStep step, size_t in_all) : step_(step) {
  ObxKernelProgress::Current().Begin(step, in_all);
}

ObxStepCounter::~ObxStepCounter() { ObxKernelProgress::Current().End(); }

void ObxStepCounter::CheckInterrupt() const {
  if (ObxKernelProgress::Current().IsInterruptRequested())
    throw obx::internal::Refusal{WyxResult(obx::kInterrupted, obx::internal::kKernelSource)};
}

void ObxStepCounter::StepDone() { ObxKernelProgress::Current().StepDone(step_); }
