// The faces of a body with how each meets its neighbours, for code that recognises shapes.
#pragma once

#include <map>
#include <vector>

#include "platform/geometry/point3d.h"
#include "platform/kernel/entity.h"

namespace obx::internal {

enum class Bend { kSmooth, kConvex, kConcave };

// An edge as one of its faces sees it, at its middle.
struct FaceBorder {
  ObxEDGE edge;
  ObxFACE neighbour;  // null at the boundary of a sheet
  ZuGePoint3d point;
  ZuGeVector3d direction;  // with the face on its left
  ZuGeVector3d normal, neighbour_normal;
  Bend bend = Bend::kSmooth;
};

using BorderLoop = std::vector<FaceBorder>;

struct FaceBorders {
  std::vector<FaceBorder> All() const;

  std::vector<BorderLoop> loops;  // the outer one first
};

using FaceGraph = std::map<ObxFACE, FaceBorders>;

FaceGraph GraphOfFaces(const ObxBODY& body);

// Whether two unit vectors lie along one line, as nearly as exchanged models have it.
bool AreAligned(const ZuGeVector3d& a, const ZuGeVector3d& b);

}  // namespace obx::internal
