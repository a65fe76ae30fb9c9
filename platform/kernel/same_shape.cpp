#include "platform/kernel/same_shape.h"

#include <BinTools.hxx>
#include <sstream>

#include "platform/kernel/internal/body_value.h"
#include "platform/kernel/internal/shape_access.h"

namespace obx {
namespace {

using namespace internal;

// The kernel's binary form gives equal bytes for equal shapes, whichever copy of them it writes.
std::string BytesOf(const TopoDS_Shape& shape) {
  constexpr bool kWithMeshes = false, kWithNormals = false;
  std::ostringstream bytes;
  BinTools::Write(shape, bytes, kWithMeshes, kWithNormals, BinTools_FormatVersion_VERSION_3);
  return std::move(bytes).str();
}

// The body's shape where it was made, and the move that places it: a body placed where it was made
// may or may not carry a move that does nothing, and the two must compare the same.
struct Placed {
  static std::optional<Placed> Of(const ObxBODY& body) {
    const BodyValue* value = ValueOf(body);
    if (!value) return std::nullopt;
    return Placed{value->placement.Matrix(), BytesOf(value->table->Shape())};
  }
  bool operator==(const Placed&) const = default;

  ZuGeMatrix3d placement;
  std::string shape;
};

}  // namespace

bool has_same_shape(const ObxBODY& body, const ObxBODY& other) {
  if (!body || !other) return !body && !other;
  if (body == other) return true;
  return GuardedOr(false, [&] {
    const std::optional<Placed> placed = Placed::Of(body);
    return placed && placed == Placed::Of(other);
  });
}

}  // namespace obx
