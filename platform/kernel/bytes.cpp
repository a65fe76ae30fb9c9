/*
 * Packs numbers, reals and strings into bytes and reads them back in the same order. Failure in
 * the reader sticks: it drops the remaining input, so later reads give zeros or empty strings, and
 * a caller can check once at the end.
 */
#include "platform/kernel/bytes.h"

#include <cstring>
#include <limits>

#include "platform/base/text.h"

namespace {

// A number is written seven bits at a time, the lowest first; the eighth says that more follow.
constexpr int kBitsPerByte = 7;
// 128 is both the flag bit and the first value that needs a second byte.
constexpr uint64_t kMore = 1 << kBitsPerByte;

}  // namespace

void ObxWriter::Number(uint64_t value) {
  // 300 becomes 172 and 2: its low seven bits are 44, plus the flag 128, and 300 >> 7 is 2.
  for (; value >= kMore; value >>= kBitsPerByte) bytes_ += static_cast<char>(value | kMore);
  bytes_ += static_cast<char>(value);
}

void ObxWriter::Real(double value) {
  // The bytes go out in the machine's own order.
  bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
}

void ObxWriter::Bytes(std::string_view bytes) {
  Number(bytes.size());
  bytes_ += bytes;
}

void ObxWriter::Text(std::wstring_view text) { Bytes(Wyx::ToUtf8(text)); }

uint64_t ObxReader::Number() {
  uint64_t value = 0;
  // Ten bytes at most. Input that ends early, or a tenth byte that still announces more, fails.
  for (int shift = 0; shift < std::numeric_limits<uint64_t>::digits && !rest_.empty();
       shift += kBitsPerByte) {
    const auto byte = static_cast<unsigned char>(Take(1).front());
    value |= (byte % kMore) << shift;
    if (byte < kMore) return value;
  }
  Fail();
  return 0;
}

uint32_t ObxReader::Number32() {
  const uint64_t value = Number();
  if (value > std::numeric_limits<uint32_t>::max()) Fail();
  return failed_ ? 0 : static_cast<uint32_t>(value);
}

size_t ObxReader::Count() {
  const uint64_t count = Number();
  // Refuses a count that the remaining input could not hold even at one byte per item.
  if (count > rest_.size()) Fail();
  return failed_ ? 0 : count;
}

double ObxReader::Real() {
  double value = 0;
  const std::string_view bytes = Take(sizeof value);
  if (!failed_) std::memcpy(&value, bytes.data(), sizeof value);
  return value;
}

// The view points into the reader's input and must not outlive it.
std::string_view ObxReader::Bytes() { return Take(Count()); }

std::wstring ObxReader::Text() { return Wyx::FromUtf8(Bytes()); }

void ObxReader::Fail() {
  failed_ = true;
  rest_ = {};
}

std::string_view ObxReader::Take(size_t count) {
  if (count > rest_.size()) Fail();
  // After a failure the rest is empty, and so is what is taken.
  const std::string_view taken = rest_.substr(0, count);
  rest_.remove_prefix(taken.size());
  return taken;
}
