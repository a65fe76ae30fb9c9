// Making new faces part of a solid's boundary.
//
// The incoming faces, the side faces and the blank divide space into closed cells. Of those that
// touch an incoming face, cells outside the blank are added to it and cells inside are taken away,
// so that the incoming faces are left exposed. What is not needed of any face is dropped.
#pragma once

#include <vector>
#include "platform/base/result.h"

#include "platform/kernel/entity.h"
#include "platform/kernel/tagging.h"

// Where the side faces lie, seen from the incoming faces.
enum class ObxReplaceLogic {
  // Material is added on that side if any gap is closed there, and otherwise taken away.
  kSidesInFront = 1,
  kSidesBehind = 2,
  // It is added on one side and taken away on the other: whichever way round closes a gap, or else
  // changes the least.
  kSidesBothWays = 3,
  // The incoming faces face out of the result: it gains what lies behind them and loses what lies
  // in front.
  kFacingOut = 4,
};

struct ObxReplaceFace {
  // Changes the blank alone. Fails unless some part of every incoming face is used.
  WyxResult compute() const;

  ObxBODY blank;
  ObxBODY incoming;  // a sheet
  ObxBODY sides;     // a sheet; null when the incoming faces meet the blank by themselves
  ObxReplaceLogic logic = ObxReplaceLogic::kSidesBehind;
  const ObxTagManager* tags = nullptr;
};

// Puts the replacing faces in the place of faces of one solid: each replacing face goes on as its
// surface would until the neighbours of the replaced faces, which go on too, meet it; then the
// solid gains or loses what lies between. A replacing face may belong to any body, and may be as
// large as a disk of a work plane; only the part of it near the solid is used. The replacing faces
// are turned to face as the replaced faces do.
struct ObxFaceReplacement {
  WyxResult compute() const;

  ObxBODY blank;
  std::vector<ObxFACE> replaced;   // faces of the blank
  std::vector<ObxFACE> replacing;  // of other bodies
  // The faces to replace take in every face of the blank that meets one of them smoothly, where
  // their normals agree along the edge between them, and so on from those.
  bool with_smooth_neighbours = false;
  const ObxTagManager* tags = nullptr;
};

namespace obx {
inline constexpr uint32_t kFacesDoNotClose = 0xE01200A3;
}
