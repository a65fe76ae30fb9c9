#include "platform/base/guid.h"

#include <bit>
#include <cwchar>
#include <random>

WyxGUID WyxGUID::Create() {
  static thread_local std::random_device source;
  auto guid = std::bit_cast<WyxGUID>(std::array{source(), source(), source(), source()});
  // The version and variant bits that mark a GUID as random.
  guid.data3 = (guid.data3 & 0x0FFF) | 0x4000;
  guid.data4[0] = (guid.data4[0] & 0x3F) | 0x80;
  return guid;
}

std::wstring WyxGUID::ToString() const {
  wchar_t text[39];
  std::swprintf(text, std::size(text), L"{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1,
                data2, data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6],
                data4[7]);
  return text;
}

size_t WyxGUID::Hash() const {
  const auto halves = std::bit_cast<std::array<uint64_t, 2>>(*this);
  return halves[0] ^ std::rotl(halves[1], 29);
}
