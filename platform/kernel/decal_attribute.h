// What marks a face as carrying a decal. Showing the picture is up to the host.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kernel/flat_map.h"
#include "platform/kernel/marks.h"

struct ObxDecalAttrib {
  uint32_t decal;  // the node id of its feature
  // Nothing for a decal that is projected. The face's side of it follows the face through later
  // moves and cuts.
  std::optional<ObxFlatPlacement> placement;
};

namespace ObxDecalUtil {

// A face can carry several, also of one decal.
void AttachDecalAttrib(const ObxFACE& face, uint32_t decal,
                       const std::optional<ObxFlatPlacement>& placement = {});
std::vector<ObxDecalAttrib> GetDecalAttribs(const ObxFACE& face);

}  // namespace ObxDecalUtil
