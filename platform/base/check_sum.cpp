#include "platform/base/check_sum.h"

#include <zlib.h>

void CheckSum_CRC32::AddBytes(uint64_t bytes, unsigned count) {
  unsigned char buffer[sizeof bytes];
  for (unsigned i = 0; i < count; ++i) buffer[i] = static_cast<unsigned char>(bytes >> 8 * i);
  value_ = static_cast<uint32_t>(crc32(value_, buffer, count));
}
