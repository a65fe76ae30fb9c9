/*
 * Carries a CRC-32 on from one added piece to the next, using zlib's crc32.
 */
#include "platform/base/check_sum.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

void CheckSum_CRC32::AddBytes(uint64_t bytes, unsigned count) {
  unsigned char buffer[sizeof bytes];
  // For 0x01020304 and a count of 4 the buffer gets 04 03 02 01, whatever the machine's byte
  // order; `count` may be at most 8.
  for (unsigned i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(bytes >> 8 * i);
  value_ = static_cast<uint32_t>(crc32(value_, buffer, count));
}

void CheckSum_CRC32::Add(std::string_view bytes) {
  // In pieces that a length of the library's own type can hold.
  while (!bytes.empty()) {
    const size_t piece = std::min<size_t>(bytes.size(), UINT_MAX);
    value_ = static_cast<uint32_t>(
        crc32(value_, reinterpret_cast<const unsigned char*>(bytes.data()), piece));
    bytes.remove_prefix(piece);
  }
}
