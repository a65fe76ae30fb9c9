#include "platform/kernel/internal/box_memory.h"

#include <array>
#include <mutex>
#include <utility>

namespace obx::internal {
namespace {

// Few, because each keeps a whole body alive.
constexpr size_t kBodiesRemembered = 8;

struct Memory {
  std::mutex mutex;
  std::array<std::pair<TopoDS_Shape, Bnd_Box>, kBodiesRemembered> boxes;
  size_t next = 0;
};

Memory& TheMemory() {
  static Memory memory;
  return memory;
}

}  // namespace

Bnd_Box RememberedBox(const TopoDS_Shape& shape,
                      const std::function<Bnd_Box(const TopoDS_Shape&)>& measure) {
  // A face or an edge is quick to measure, and would only push the bodies out.
  if (shape.IsNull() || shape.ShapeType() > TopAbs_SOLID) return measure(shape);
  Memory& memory = TheMemory();
  {
    const std::scoped_lock lock(memory.mutex);
    for (const auto& [known, box] : memory.boxes)
      if (known.IsEqual(shape)) return box;
  }
  const Bnd_Box box = measure(shape);
  const std::scoped_lock lock(memory.mutex);
  memory.boxes[memory.next] = {shape, box};
  memory.next = (memory.next + 1) % kBodiesRemembered;
  return box;
}

}  // namespace obx::internal
