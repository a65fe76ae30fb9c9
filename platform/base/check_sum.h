// A running CRC-32, for telling cheaply whether something has changed.
#pragma once

#include <bit>
#include <cstdint>
#include <string_view>

class CheckSum_CRC32 {
 public:
  // The bytes of a number are added least significant first.
  void Add(uint32_t value) { AddBytes(value, sizeof value); }
  void Add(double value) { AddBytes(std::bit_cast<uint64_t>(value), sizeof value); }
  void Add(std::string_view bytes);

  uint32_t GetValue() const { return value_; }

 private:
  void AddBytes(uint64_t bytes, unsigned count);

  uint32_t value_ = 0;
};
