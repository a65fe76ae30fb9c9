// Identifiers of classes, feature types, interfaces and documents.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

struct WyxGUID {
  constexpr WyxGUID() = default;

  // From "{B41914DA-D0DA-11D2-A912-0060B0EFCC9D}". A malformed text does not compile.
  consteval explicit WyxGUID(const char (&text)[39])
      : data1(Hex(text + 1, 8)), data2(Hex(text + 10, 4)), data3(Hex(text + 15, 4)) {
    for (int i = 0; i < 8; ++i) data4[i] = Hex(text + (i < 2 ? 20 : 21) + 2 * i, 2);
  }

  constexpr WyxGUID(uint32_t d1, uint16_t d2, uint16_t d3, uint8_t b0, uint8_t b1, uint8_t b2,
                    uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7)
      : data1(d1), data2(d2), data3(d3), data4{b0, b1, b2, b3, b4, b5, b6, b7} {}

  // A random one.
  static WyxGUID Create();

  constexpr bool IsNull() const { return *this == WyxGUID(); }
  std::wstring ToString() const;
  size_t Hash() const;

  friend constexpr auto operator<=>(const WyxGUID&, const WyxGUID&) = default;

  static const WyxGUID c_nil;

  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  std::array<uint8_t, 8> data4{};

 private:
  static consteval uint32_t Hex(const char* digits, int count) {
    uint32_t value = 0;
    for (const char* digit = digits; digit != digits + count; ++digit) {
      const char lower = *digit | 0x20;
      const bool is_decimal = *digit >= '0' && *digit <= '9';
      if (!is_decimal && (lower < 'a' || lower > 'f')) throw "not a hexadecimal digit";
      value = value * 16 + (is_decimal ? *digit - '0' : lower - 'a' + 10);
    }
    return value;
  }
};

inline constexpr WyxGUID WyxGUID::c_nil{};

template <>
struct std::hash<WyxGUID> {
  size_t operator()(const WyxGUID& guid) const { return guid.Hash(); }
};
