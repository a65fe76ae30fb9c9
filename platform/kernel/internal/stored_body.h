// The stored form of a body, in two parts: its shape table, which copies share, and the rest.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/kernel/internal/body_value.h"

class ZmoFields;

namespace obx::internal {

// A table keeps the bytes that it was first written as or read from. Encoding it afresh would not
// do: reading rounds directions, and algorithms leave flags on shapes. The volume, area and
// validity are those known when the bytes were first written, so that a document saved again gives
// the same bytes, and a body read back is not measured or checked again.
//
// A stored validity is trusted for what a show of the body prints, and no further: an operation
// that depends on a body's validity checks a body that it has just made, and a body read back is
// checked for solids facing in before a boolean takes it. It comes with a digest of the bytes and
// of itself, so that a shape whose bytes were changed after it was checked, or a validity set by
// hand, is checked again rather than passed as valid.
struct StoredShape {
  static constexpr uint16_t kRevision = 2;
  static constexpr uint16_t kRevisionWithFigures = 1;
  static constexpr uint16_t kRevisionWithValidity = 2;
  void Fields(ZmoFields& f);

  // The validity stored, where the digest vouches for it.
  std::optional<bool> VouchedValidity() const;
  static uint32_t DigestOf(std::string_view bytes, std::optional<bool> valid);

  std::string bytes;
  mutable std::weak_ptr<const ShapeTable> table;
  std::optional<double> volume, area;
  std::optional<bool> valid;
  uint32_t digest = 0;  // DigestOf(bytes, valid)
};

struct StoredBody {
  std::shared_ptr<const StoredShape> shape;
  std::string rest;
};

struct Decoded {
  ValuePtr value;
  // Waits for the parts of the value that are read on another thread, and tells whether they hold
  // together. Until it has answered, the value is not to be used.
  std::function<WyxResult()> check;
};

// Both throw Refusal when they fail.
StoredBody Encode(const BodyValue& value);
Decoded Decode(const StoredBody& stored);

}  // namespace obx::internal
