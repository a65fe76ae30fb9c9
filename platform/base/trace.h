// Trace output for developers. It goes nowhere until a host installs a sink.
#pragma once

#include <functional>
#include <string_view>

namespace Wyx {

using TraceSink = std::function<void(std::wstring_view)>;

// Returns the sink that was installed before. An empty sink silences the trace.
TraceSink SetTraceSink(TraceSink sink);
void Trace(std::wstring_view text);

}  // namespace Wyx
