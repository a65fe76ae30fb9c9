// The kernel's own algorithms report to our progress, and stop when it asks them to.
#pragma once

#include <Message_ProgressIndicator.hxx>
#include <Message_ProgressRange.hxx>
#include <Message_ProgressScope.hxx>
#include <atomic>
#include <optional>

#include "platform/kernel/progress.h"

namespace obx::internal {

// Handed to a kernel algorithm as its range: each hundredth of the way counts one step of `step`,
// and once an interrupt is requested the algorithm stops at its next check, and no further step is
// counted, though the algorithm closes its ranges as it stops. Within an operation that already
// counts steps of its own, it only stops the algorithm.
class AlgorithmProgress : public Message_ProgressIndicator {
 public:
  static constexpr size_t kSteps = 100;

  explicit AlgorithmProgress(ObxLongStep step);
  // The way is gone to its end, if no interrupt stopped it.
  ~AlgorithmProgress() override;

  // The whole way, once more for each algorithm that takes it.
  Message_ProgressRange Range() { return Start(); }

  Standard_Boolean UserBreak() override;
  void Show(const Message_ProgressScope& scope, Standard_Boolean force) override;

 private:
  void CountUpTo(size_t reached);

  std::optional<ObxStepCounter> counter_;
  size_t shown_ = 0;
  std::atomic<bool> stopped_ = false;
};

// One thread's own progress within a range of a progress that other threads share: its steps add
// up here, and reach the shared range only at each hundredth of the thread's way, so that threads
// stepping at once do not wait for each other on every step. Each check for an interrupt still asks
// the shared progress.
class LocalProgress : public Message_ProgressIndicator {
 public:
  static constexpr size_t kHandedSteps = 100;

  explicit LocalProgress(const Message_ProgressRange& shared);

  // The thread's whole way, once.
  Message_ProgressRange Range() { return Start(); }

  Standard_Boolean UserBreak() override;
  void Show(const Message_ProgressScope& scope, Standard_Boolean force) override;

 private:
  Message_ProgressScope shared_;
  size_t handed_ = 0;
};

// For an operation that an interrupt request stopped midway.
void CountStoppedOperation();

// Throws the kernel's refusal with kInterrupted once an interrupt has been requested: where an
// algorithm has stopped at one, whatever it left is not a result.
void RefuseIfInterrupted();

}  // namespace obx::internal
