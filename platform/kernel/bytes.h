// The stored form of kernel data: little-endian bytes, the same for the same value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ObxWriter {
 public:
  void Number(uint64_t value);  // small values take one byte
  void Real(double value);
  void Bytes(std::string_view bytes);
  void Text(std::wstring_view text);
  void Raw(std::string_view bytes) { bytes_ += bytes; }  // without their length

  const std::string& Written() const { return bytes_; }

 private:
  std::string bytes_;
};

// An error sticks: once the bytes run out or make no sense, every read gives zero.
class ObxReader {
 public:
  explicit ObxReader(std::string_view bytes) : rest_(bytes) {}

  uint64_t Number();
  uint32_t Number32();
  // A number of items still to be read, each of which takes at least a byte.
  size_t Count();
  double Real();
  std::string_view Bytes();
  std::wstring Text();
  std::string_view Rest() { return Take(rest_.size()); }

  void Fail();
  bool Failed() const { return failed_; }
  bool AtEnd() const { return rest_.empty(); }

 private:
  std::string_view Take(size_t count);

  std::string_view rest_;
  bool failed_ = false;
};
