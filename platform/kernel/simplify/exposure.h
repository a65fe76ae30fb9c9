// How much of each face in a scene can be seen from outside it.
//
// A point is seen when a straight line from afar reaches it. The points and the lines are fixed
// by the geometry alone, so the same scene always gives the same answer.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/geometry/matrix3d.h"
#include "platform/kernel/entity.h"

struct ObxSceneBody {
  ObxBODY body;  // one that stands in the scene many times is faceted once
  ZuGeMatrix3d position;
  bool blocks_view = true;
  bool is_measured = true;
};

struct ObxFaceExposure {
  ObxFACE face;
  double area;
  double seen_share;  // 0 to 1
};

using ObxExposure = std::vector<ObxFaceExposure>;

namespace obx {

// One exposure for each body of the scene; it is empty for a body that is not measured.
WyxResult measure_exposure(const std::vector<ObxSceneBody>& scene,
                           std::vector<ObxExposure>& exposures);

}  // namespace obx
