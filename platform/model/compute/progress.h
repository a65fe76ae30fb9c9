// How far the engine has come in the features that it is replaying. Any thread may read it.
#pragma once

#include <atomic>
#include <cstddef>

struct QoxComputeProgress {
  static QoxComputeProgress& Current();

  std::atomic<size_t> features_done = 0;
  std::atomic<size_t> features_in_all = 0;  // 0 between replays
};
