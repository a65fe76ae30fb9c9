// How far the engine has come in the features that it is replaying. Any thread may read it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// What a feature is doing, where one step of it takes long enough to say so.
enum class QoxComputeStep : uint8_t { kOther, kUnitingBodies };

struct QoxComputeProgress {
  static QoxComputeProgress& Current();

  std::atomic<size_t> features_done = 0;
  std::atomic<size_t> features_in_all = 0;  // 0 between replays
  std::atomic<QoxComputeStep> step = QoxComputeStep::kOther;
};

// Says the step for as long as it lives.
class QoxComputeStepScope {
 public:
  explicit QoxComputeStepScope(QoxComputeStep step) { QoxComputeProgress::Current().step = step; }
  ~QoxComputeStepScope() { QoxComputeProgress::Current().step = QoxComputeStep::kOther; }
  QoxComputeStepScope(const QoxComputeStepScope&) = delete;
  QoxComputeStepScope& operator=(const QoxComputeStepScope&) = delete;
};
