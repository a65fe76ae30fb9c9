// Text is wide in memory and UTF-8 in files and on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace Wyx {

// Both replace what is not valid Unicode by U+FFFD.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace Wyx
