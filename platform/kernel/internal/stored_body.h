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
// do: reading rounds directions, and algorithms leave flags on shapes. The volume and area are
// those known when the bytes were first written, so that a document saved again gives the same
// bytes, and a body read back is not measured again. Its validity is not kept: a file is no proof.
struct StoredShape {
  static constexpr uint16_t kRevision = 1;
  static constexpr uint16_t kRevisionWithFigures = 1;
  void Fields(ZmoFields& f);

  std::string bytes;
  mutable std::weak_ptr<const ShapeTable> table;
  std::optional<double> volume, area;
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
