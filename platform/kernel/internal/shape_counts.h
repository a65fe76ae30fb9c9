// Open CASCADE's binary shape reader makes room for as many items as a count in the bytes says,
// before it reads them: a forged count of poles or of mesh nodes asks for gigabytes. This pass
// walks the sections that hold such counts, and refuses bytes in which a count promises more items
// than the bytes that are left could hold.
#pragma once

#include <string_view>

namespace obx::internal {

// Of bytes that BinTools::Write gives in format version 3 without meshes: locations, then curves in
// the plane and in space, then surfaces. The shapes that follow hold no counts.
bool ShapeCountsFit(std::string_view bytes);

}  // namespace obx::internal
