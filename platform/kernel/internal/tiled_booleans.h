// A boolean of a body with many tools spread over it, done tile by tile.
//
// The body is cut into tiles along planes that pass between the tools, each tile is combined with
// its own tools on a thread of its own, and the tiles are glued together again. The pieces of
// every face that the cuts divided then join up, so that no cut stays in the result, and the
// lineage follows every step: faces, edges and their ids come out as one whole boolean gives them.
#pragma once

#include <Bnd_Box.hxx>
#include <Message_ProgressRange.hxx>
#include <optional>
#include <vector>

#include "platform/kernel/boolean.h"
#include "platform/kernel/internal/lineage.h"

namespace obx::internal {

struct TiledLump {
  TopoDS_Shape shape;
  size_t operand;  // 0 is the blank
  Bnd_Box box;
};

// The combined lumps, their faces rejoined as after any boolean; nothing where tiling would not pay
// or failed, and then `lineage` is as it was. An interrupt request through `range` fails it too.
std::optional<TopoDS_Shape> TiledBoolean(const std::vector<TiledLump>& lumps, ObxBooleanType type,
                                         const ObxBooleanOptions& options, Lineage& lineage,
                                         const Message_ProgressRange& range = {});

}  // namespace obx::internal
