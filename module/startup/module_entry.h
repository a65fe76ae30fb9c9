// The one function through which a host starts and stops the module.
#pragma once

#include <cstdint>

enum class TvQoEntryReason : uint32_t {
  kProcessDetach = 0,
  kProcessAttach = 1,
  kThreadAttach = 2,
  kThreadDetach = 3,
};

// Returns 1, or 0 when the module refuses to attach.
extern "C" int TvQoModuleEntry(TvQoEntryReason reason);
