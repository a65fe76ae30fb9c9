// The folders that a derive sorts the objects of its source into.
#pragma once

#include <cstdint>

#include "platform/derive/match_index.h"
#include "platform/storage/ref.h"

enum class FolderType : uint32_t {
  kNone = 0,  // in a lookup: whichever folder the object belongs in
  kRoot = 1,
  kComponent = 2,
  kSolidBodies = 3,
  kSurfaceBodies = 4,
  kBlocks = 5,
  kSketches = 6,
  k3dSketches = 7,
  kCompositeFeatures = 8,
  kWorkGeometry = 9,
  kKuplets = 10,
  kParameters = 11,  // holds the five that follow
  kReferenceDocParameters = 12,
  kModelParameters = 13,
  kUserParameters = 14,
  kReferenceParameters = 15,
  kExternalParameters = 16,
  kPunches = 17,
  kFPWorkGeometry = 18,
  kSketchBlockInstances = 19,
};
inline constexpr uint32_t kFolderTypeCount = 20;

const wchar_t* DumpNameOf(FolderType type);

// Whether a design view shows and hides the objects of such a folder.
bool FollowsDesignView(FolderType type);

constexpr bool IsParameterSubFolder(FolderType type) {
  return type >= FolderType::kReferenceDocParameters && type <= FolderType::kExternalParameters;
}

constexpr HlxMatchId MatchIdOfFolder(FolderType type) {
  return MakeMatchId(HlxKeyGroup::kFolder, static_cast<uint32_t>(type));
}
constexpr HlxMatchId MatchIdOfInstance(uint32_t instance_id) {
  return MakeMatchId(HlxKeyGroup::kComponent, instance_id);
}

// A quick classification takes every surface body for one; a thorough one knows those that carry a
// derived solid as a work surface, and files them with the solids.
enum class Classify { kQuick, kThorough };

// kNone for an object that fits no folder.
FolderType FolderTypeOf(const ZmoRef<>& object, Classify how);
