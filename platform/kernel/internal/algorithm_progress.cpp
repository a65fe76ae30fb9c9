#include "platform/kernel/internal/algorithm_progress.h"

#include <cmath>

#include "platform/kernel/internal/commit.h"
#include "platform/kernel/operation_count.h"

namespace obx::internal {
namespace {

std::atomic<uint64_t> stopped_operations = 0;

}  // namespace

AlgorithmProgress::AlgorithmProgress(ObxLongStep step) {
  if (ObxKernelProgress::Current().Step() == ObxLongStep::kNone) counter_.emplace(step, kSteps);
}

AlgorithmProgress::~AlgorithmProgress() { CountUpTo(kSteps); }

Standard_Boolean AlgorithmProgress::UserBreak() {
  if (!ObxKernelProgress::Current().IsInterruptRequested()) return false;
  if (!stopped_.exchange(true)) CountStoppedOperation();
  return true;
}

// The kernel calls it one call at a time, as the position moves. A second range over the whole
// counts on from where the first one came.
void AlgorithmProgress::Show(const Message_ProgressScope&, Standard_Boolean) {
  CountUpTo(static_cast<size_t>(std::floor(GetPosition() * kSteps)));
}

void AlgorithmProgress::CountUpTo(size_t reached) {
  if (!counter_) return;
  const ObxKernelProgress& progress = ObxKernelProgress::Current();
  for (; shown_ < std::min(reached, kSteps) && !progress.IsInterruptRequested(); ++shown_)
    counter_->StepDone();
}

LocalProgress::LocalProgress(const Message_ProgressRange& shared)
    : shared_(shared, nullptr, static_cast<double>(kHandedSteps)) {}

Standard_Boolean LocalProgress::UserBreak() { return shared_.UserBreak(); }

// Called one call at a time, on the thread that owns it; what is left of the shared range is
// handed on as the range closes.
void LocalProgress::Show(const Message_ProgressScope&, Standard_Boolean) {
  const auto reached = static_cast<size_t>(std::floor(GetPosition() * kHandedSteps));
  for (; handed_ < std::min(reached, kHandedSteps); ++handed_) shared_.Next();
}

void CountStoppedOperation() { ++stopped_operations; }

void RefuseIfInterrupted() {
  if (ObxKernelProgress::Current().IsInterruptRequested())
    throw Refusal{WyxResult(kInterrupted, kKernelSource)};
}

}  // namespace obx::internal

uint64_t obx::stopped_operation_count() { return obx::internal::stopped_operations; }
