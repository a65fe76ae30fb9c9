/*
 * Passes trace text to one process-wide sink and drops it while none is set.
 */
#include "platform/base/trace.h"

#include <utility>

namespace Wyx {
namespace {

TraceSink g_sink;

}  // namespace

TraceSink SetTraceSink(TraceSink sink) { return std::exchange(g_sink, std::move(sink)); }

void Trace(std::wstring_view text) {
  if (g_sink) g_sink(text);
}

}  // namespace Wyx
