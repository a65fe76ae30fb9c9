// Joining sheets along their free edges.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"
#include "platform/kernel/tolerances.h"

namespace obx {

// Moves the faces of `tool` into `body` and consumes it. Free edges within `tolerance` of each
// other become one, and a sheet that this closes becomes a solid. Faces that meet nothing stay as
// lumps.
WyxResult stitch(const ObxBODY& body, const ObxBODY& tool,
                 double tolerance = get_distance_tolerance());

}  // namespace obx

// The edges that a stitch left free, each with the width of the opening that it borders: the
// distance from its middle to the nearest free edge that it does not touch, zero when there is
// none.
struct ObxOpenEdges {
  std::vector<ObxEDGE> edges;
  std::vector<double> gaps;
};

// Sews copies of the sheets into `body`, which may be empty; the sheets stay as they were. A lump
// that this closes becomes a solid unless `keep_sheets`. What stays open is reported in `open`.
struct ObxSheetStitch {
  WyxResult compute() const;

  ObxBODY body;
  std::vector<ObxBODY> sheets;
  double tolerance = 0.0254;
  bool keep_sheets = false;
  const ObxTagManager* tags = nullptr;
  ObxOpenEdges* open = nullptr;
};
