/*
 * Runs numbered pieces of work on several threads that draw their next index from one shared
 * counter.
 */
#include "platform/kernel/simplify/in_parallel.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "platform/kernel/internal/shape_access.h"

namespace obx::internal {

void InParallel(size_t count, size_t fewest_per_thread, const std::function<void(size_t)>& each,
                const std::function<void(size_t)>& failed) {
  std::atomic<size_t> next = 0;
  const auto work = [&] {
    for (size_t i = next++; i < count; i = next++)
      if (!SurvivesOffThread([&] { each(i); })) failed(i);
  };
  // 20 indices at 8 per thread give at most 3 threads.
  const size_t threads = std::min<size_t>(count / std::max<size_t>(1, fewest_per_thread) + 1,
                                          std::max(1u, std::thread::hardware_concurrency()));
  // The caller works too; the workers join on destruction, before `next` goes.
  std::vector<std::jthread> workers;
  for (size_t i = 1; i < threads; ++i) workers.emplace_back(work);
  work();
}

}  // namespace obx::internal
