// How far a long kernel operation has come, and a request to stop it.
//
// A host shows the one and makes the other, from any thread or from a signal handler. An operation
// that takes long counts its steps here; at its next step after a request it fails with
// kInterrupted, and as it commits nothing, every body stays as it was. The request stands until it
// is withdrawn, so that each later operation stops too.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace obx {

inline constexpr uint32_t kInterrupted = 0xE0120300;

}  // namespace obx

// What a long operation is doing.
enum class ObxLongStep : uint8_t {
  kNone,
  kRemovingFeatures,
  kCombiningBodies,
  kOffsettingFaces,
  kRoundingEdges,
  kWritingStep,
};

class ObxKernelProgress {
 public:
  static ObxKernelProgress& Current();

  // Safe in a signal handler.
  void RequestInterrupt() { interrupt_requested_.store(true, std::memory_order_relaxed); }
  void WithdrawInterrupt() { interrupt_requested_.store(false, std::memory_order_relaxed); }
  bool IsInterruptRequested() const { return interrupt_requested_.load(std::memory_order_relaxed); }

  // Of the step under way; all is 0 between steps.
  ObxLongStep Step() const { return step_; }
  size_t Done() const { return done_; }
  size_t InAll() const { return in_all_; }

  // Called as each step ends, on whichever thread did it, one call at a time; it may request an
  // interrupt. Set it while no operation runs.
  using Observer = std::function<void(ObxLongStep step, size_t done, size_t in_all)>;
  void SetObserver(Observer observer) { observer_ = std::move(observer); }

 private:
  friend class ObxStepCounter;
  void Begin(ObxLongStep step, size_t in_all);
  void End();
  void StepDone(ObxLongStep step);

  std::atomic<bool> interrupt_requested_ = false;
  std::atomic<ObxLongStep> step_ = ObxLongStep::kNone;
  std::atomic<size_t> done_ = 0, in_all_ = 0;
  Observer observer_;
};

// Inside an operation: counts `in_all` steps for as long as it lives.
class ObxStepCounter {
 public:
  ObxStepCounter(ObxLongStep step, size_t in_all);
  ~ObxStepCounter();
  ObxStepCounter(const ObxStepCounter&) = delete;
  ObxStepCounter& operator=(const ObxStepCounter&) = delete;

  // Throws the kernel's refusal with kInterrupted if an interrupt has been requested.
  void CheckInterrupt() const;
  // Counts one step done; any thread may.
  void StepDone();

 private:
  ObxLongStep step_;
};
