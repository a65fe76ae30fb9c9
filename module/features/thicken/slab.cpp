#include "module/features/thicken/slab.h"

#include "module/features/thicken/thicken_util.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/sheets.h"
#include "platform/kernel/thicken.h"
#include "platform/naming/tag_managers.h"

namespace {

// A sheet that is thickened both ways first moves back by half.
WyxResult Thicken(const ObxBODY& sheet, double thickness, const QoxThickenSlab& slab,
                  const FqxTagMgrThicken& tags) {
  const ObxOffsetApproximation& approximation = slab.approximation;
  if (!slab.two_way) return obx::thicken_body(sheet, thickness, &tags, approximation);
  const WyxResult moved = obx::offset_sheet(sheet, -thickness / 2, &tags, approximation);
  return moved.Succeeded() ? obx::thicken_body(sheet, thickness, &tags, approximation) : moved;
}

}  // namespace

WyxResult MakeThickenSlab(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                          const QoxThickenSlab& slab, ScopedBody& tool) {
  const FqxTagMgrThicken tags(feature, slab.tags);
  const double sign = slab.not_reverse ? 1 : -1;
  if (slab.quilt) {
    if (const WyxResult copied = ThickenUtil::CopyQuiltBody(partition, feature, slab.quilt, tool);
        !copied.Succeeded())
      return copied;
    return Thicken(*tool, sign * slab.quilt_distance, slab, tags);
  }
  for (const auto& [faces, offset] : slab.list) {
    ScopedBody piece;
    WyxResult result = obx::make_sheet_from_faces(faces, *piece, partition);
    if (result.Succeeded()) result = Thicken(*piece, sign * offset, slab, tags);
    if (result.Succeeded() && *tool) result = obx::unite(piece.Release(), *tool);
    if (!result.Succeeded()) return result;
    if (!*tool) tool = std::move(piece);
  }
  return {};
}
