// How a boundary patch names its faces: for the feature, as covers, by the loop that each face
// covers and by the sketch that the wires follow.
#pragma once

#include <cstdint>

#include "platform/kernel/entity.h"
#include "platform/naming/feature_identifier.h"
#include "platform/storage/ref.h"

class QoxFeature;

namespace QoxBoundaryPatch {

// The key of the feature's version in its QoxTaggingSchemeVersionAttribute.
inline constexpr uint32_t kTaggingKey = 280;
// Its tagging versions. The first named the faces by their order alone, the second by the loop that
// each covers too, and the latest by the sketch that the wires follow as well. Older patches knew
// no version, and then only the first.
inline constexpr uint32_t kFirstTaggingVersion = 0;
inline constexpr uint32_t kSecondTaggingVersion = 1;
inline constexpr uint32_t kLatestTaggingVersion = 2;

}  // namespace QoxBoundaryPatch

// The wires follow no sketch that is known.
inline constexpr uint32_t kNoPatchSketch = 0xFFFFFFFF;

struct PatchNaming {
  uint32_t sketch_id = kNoPatchSketch;
  uint32_t tagging_version = QoxBoundaryPatch::kLatestTaggingVersion;

  // A patch names its faces by the tagging version that it stored, and one from an older release
  // without their sketch.
  void FollowOlderRelease(const ZmoRef<QoxFeature>& feature);
  // Every face of the patch, in order.
  void NameFaces(const FqxFeatureIdentifier& feature, const ObxBODY& patch) const;
};
