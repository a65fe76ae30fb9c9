// Text is wide in memory and UTF-8 in files and on the terminal.
#pragma once

#include <string>
#include <string_view>

namespace Wyx {

// Both replace what is not valid Unicode by U+FFFD. ToUtf8 makes text fit to be shown.
std::string ToUtf8(std::wstring_view text);
std::wstring FromUtf8(std::string_view bytes);

// Text as the system gives it, such as file names and arguments, which need not be UTF-8; and as
// documents store it. What is valid UTF-8 reads as FromUtf8 reads it, and each other byte b becomes
// the lone code U+DC00 + b, which ToSystemBytes turns back into b: any bytes come back unchanged,
// and valid text is written as ToUtf8 writes it. ToUtf8 shows such a code as U+FFFD.
std::wstring FromSystemBytes(std::string_view bytes);
std::string ToSystemBytes(std::wstring_view text);

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b);

}  // namespace Wyx
