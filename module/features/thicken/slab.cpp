/*
 * Thickens either a copy of the quilt or a sheet made from each set of faces, and unites the
 * sheets' results into one tool body. The first failure ends the work and is returned.
 */
#include "module/features/thicken/slab.h"

#include "module/features/thicken/thicken_util.h"
#include "platform/kernel/boolean.h"
#include "platform/kernel/sheets.h"
#include "platform/model/features/kernel_modeler.h"
#include "platform/naming/tag_managers.h"

WyxResult MakeThickenSlab(const ObxPartition& partition, const FqxFeatureIdentifier& feature,
                          const QoxThickenSlab& slab, ScopedBody& tool) {
  // The direction is carried by the sign: an offset of 3 with not_reverse false is passed on as
  // -3.
  const double sign = slab.not_reverse ? 1 : -1;
  if (slab.quilt) {
    if (const WyxResult copied = ThickenUtil::CopyQuiltBody(partition, feature, slab.quilt, tool);
        !copied.Succeeded())
      return copied;
    return QoxKernelModeler::ThickenBody(feature, *tool, sign * slab.quilt_distance, slab.two_way,
                                         slab.approximation, slab.tags);
  }
  for (const auto& [faces, offset] : slab.list) {
    ScopedBody piece;
    WyxResult result = obx::make_sheet_from_faces(faces, *piece, partition);
    if (result.Succeeded())
      result = QoxKernelModeler::ThickenBody(feature, *piece, sign * offset, slab.two_way,
                                             slab.approximation, slab.tags);
    // The first piece becomes the tool and later ones are united into it, so the face path expects
    // tool to be empty on entry.
    if (result.Succeeded() && *tool) result = obx::unite(piece.Release(), *tool);
    if (!result.Succeeded()) return result;
    if (!*tool) tool = std::move(piece);
  }
  return {};
}
