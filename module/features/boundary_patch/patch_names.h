// How a boundary patch names its faces: for the feature, as covers, by the loop that each face
// covers and by the sketch that the wires follow.
#pragma once

#include <cstdint>

#include "platform/kernel/entity.h"
#include "platform/naming/feature_identifier.h"
#include "platform/storage/ref.h"

class QoxFeature;

// The wires follow no sketch that is known.
inline constexpr uint32_t kNoPatchSketch = 0xFFFFFFFF;

struct PatchNaming {
  uint32_t sketch_id = kNoPatchSketch;

  // A patch from an older release named its faces without their sketch, and still does.
  void FollowOlderRelease(const ZmoRef<QoxFeature>& feature);
  // Every face of the patch, in order.
  void NameFaces(const FqxFeatureIdentifier& feature, const ObxBODY& patch) const;
};
