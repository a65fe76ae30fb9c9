// Trimming a sheet with tools, and keeping the regions that the user points at.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

// A region of the cut sheet: the connected faces that no cut divides from each other.
struct ObxTrimRegion {
  ZuGePoint3d witness;  // lies on it
  // When not empty, it comes of one of these faces of the sheet.
  std::vector<ObxFACE> within;
};

namespace obx {

inline constexpr uint32_t kTrimKeepsNothing = 0xE01200A6;

// Cuts the sheet where the tools cross it and keeps the regions asked for; the rest is dropped.
// The tools stay as they are. The pieces of a cut face keep its attributes, and one of them its
// handle; the edges along the cuts are new, told to the tag manager as kImprint. Fails with
// kTrimKeepsNothing when no region is kept, and with kToolDoesNotDivide when the tools divide
// nothing.
WyxResult trim_sheet(const ObxBODY& sheet, const std::vector<ObxBODY>& tools,
                     const std::vector<ObxTrimRegion>& keep, const ObxTagManager* tags = nullptr);

}  // namespace obx
