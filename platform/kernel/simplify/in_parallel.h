// Work on many pieces that do not touch one another, shared out among threads.
#pragma once

#include <cstddef>
#include <functional>

namespace obx::internal {

// Fewer faces than this are not worth a thread of their own, for a search or a check of each face.
inline constexpr size_t kFewestFacesPerThread = 8;

// Calls `each` once for every index below `count`, on as many threads as the processor has and
// the work is worth: a thread for each `fewest_per_thread` indices at most. An index whose call
// throws or raises a signal is reported to `failed`, on the thread that ran it.
void InParallel(size_t count, size_t fewest_per_thread, const std::function<void(size_t)>& each,
                const std::function<void(size_t)>& failed);

}  // namespace obx::internal
