// The plane that a derive mirrors its source in.
#pragma once

#include <cstdint>

enum class DerivedMirrorPlane : int32_t {
  kNone = 0,
  kXY = 1,
  kYZ = 2,
  kZX = 3,
  kByMatrix = 4,  // an explicit matrix that mirrors
};
