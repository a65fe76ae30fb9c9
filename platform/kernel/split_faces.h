// Dividing faces of a body without changing its shape.
#pragma once

#include <vector>

#include "platform/base/result.h"
#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

struct ObxFaceSplit {
  std::vector<ObxFACE> faces;  // of the blank; none stands for all
  // How far a wire may lie from a face and still divide it.
  double tolerance = 0;
  const ObxTagManager* tags = nullptr;
};

namespace obx {

// Divides the faces where a sheet crosses them, or a wire runs across them. A cut that stops short
// of dividing its face leaves no trace, and when nothing is divided every handle stays. The tool
// is left as it is. The new edges are named as kImprint and marked so that later booleans keep
// them; they are appended to `edges` if that is given.
WyxResult split_faces(const ObxBODY& tool, const ObxBODY& blank, const ObxFaceSplit& split,
                      std::vector<ObxEDGE>* edges = nullptr);

}  // namespace obx
