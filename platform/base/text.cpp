#include "platform/base/text.h"

#include <algorithm>
#include <cwctype>
#include <iterator>
#include <optional>

namespace Wyx {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr int kBitsPerTrailByte = 6;
constexpr unsigned char kTrailMarker = 0x80;
constexpr unsigned char kTrailBits = 0x3F;

// The encodings, by their number of trailing bytes.
struct Encoding {
  char32_t first;        // the lowest character that needs it
  unsigned char marker;  // the fixed bits of the leading byte
  unsigned char bits;    // the bits of the leading byte that belong to the character
};
constexpr Encoding kEncodings[] = {
    {0, 0x00, 0x7F}, {0x80, 0xC0, 0x1F}, {0x800, 0xE0, 0x0F}, {0x10000, 0xF0, 0x07}};

// A byte that is no part of valid UTF-8 stands for itself as this code plus the byte. Only bytes
// from 0x80 up can be stray, so the codes are lone low surrogates, which no valid text holds.
constexpr char32_t kStrayByteBase = 0xDC00;
constexpr char32_t kFirstStrayByte = kStrayByteBase + 0x80;
constexpr char32_t kLastStrayByte = kStrayByteBase + 0xFF;
constexpr std::string_view kReplacementUtf8 = "\xEF\xBF\xBD";

bool IsCharacter(char32_t c) { return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF); }

char32_t TakeCharacter(std::string_view& bytes) {
  const unsigned char lead = bytes.front();
  bytes.remove_prefix(1);
  const auto* encoding = std::ranges::find_if(
      kEncodings, [&](const Encoding& each) { return (lead & ~each.bits) == each.marker; });
  if (encoding == std::end(kEncodings)) return kReplacement;

  char32_t character = lead & encoding->bits;
  for (auto trailing = encoding - kEncodings; trailing > 0; --trailing) {
    if (bytes.empty()) return kReplacement;
    const unsigned char byte = bytes.front();
    if ((byte & ~kTrailBits) != kTrailMarker) return kReplacement;
    character = character << kBitsPerTrailByte | (byte & kTrailBits);
    bytes.remove_prefix(1);
  }
  return character >= encoding->first && IsCharacter(character) ? character : kReplacement;
}

// The character that valid UTF-8 at the front of the bytes encodes, taken from them; nothing, with
// the bytes left as they were, when they do not begin so.
std::optional<char32_t> TakeValidCharacter(std::string_view& bytes) {
  std::string_view rest = bytes;
  const char32_t character = TakeCharacter(rest);
  const std::string_view taken = bytes.substr(0, bytes.size() - rest.size());
  if (character == kReplacement && taken != kReplacementUtf8) return std::nullopt;
  bytes = rest;
  return character;
}

void AppendUtf8(char32_t character, std::string& bytes) {
  if (!IsCharacter(character)) character = kReplacement;
  int trailing = std::size(kEncodings) - 1;
  while (character < kEncodings[trailing].first) --trailing;
  bytes += char(kEncodings[trailing].marker | character >> (trailing * kBitsPerTrailByte));
  while (trailing-- > 0)
    bytes += char(kTrailMarker | (character >> (trailing * kBitsPerTrailByte) & kTrailBits));
}

}  // namespace

std::string ToUtf8(std::wstring_view text) {
  std::string bytes;
  for (const char32_t character : text) AppendUtf8(character, bytes);
  return bytes;
}

std::wstring FromUtf8(std::string_view bytes) {
  std::wstring text;
  while (!bytes.empty()) text += wchar_t(TakeCharacter(bytes));
  return text;
}

std::wstring FromSystemBytes(std::string_view bytes) {
  std::wstring text;
  while (!bytes.empty()) {
    if (const auto character = TakeValidCharacter(bytes)) {
      text += wchar_t(*character);
      continue;
    }
    text += wchar_t(kStrayByteBase + static_cast<unsigned char>(bytes.front()));
    bytes.remove_prefix(1);
  }
  return text;
}

std::string ToSystemBytes(std::wstring_view text) {
  std::string bytes;
  for (const char32_t character : text) {
    if (character >= kFirstStrayByte && character <= kLastStrayByte)
      bytes += char(character - kStrayByteBase);
    else
      AppendUtf8(character, bytes);
  }
  return bytes;
}

bool EqualIgnoringCase(std::wstring_view a, std::wstring_view b) {
  return std::ranges::equal(
      a, b, [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

}  // namespace Wyx
