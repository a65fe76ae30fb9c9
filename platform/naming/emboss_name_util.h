// The faces of an emboss: its bottoms, which lie at its depth or in its plane, and its rims.
#pragma once

#include <vector>

#include "platform/naming/tag_managers.h"

// Tells the bottoms of one emboss apart by the loop of the profile.
class FqxTagMgrEmboss : public FqxTagManager {
 public:
  // The first scheme named the bottoms of all loops alike; from this one on, each by its loop.
  static constexpr uint32_t kLoopScheme = 1;
  // What a feature that stored no scheme names by.
  static constexpr uint32_t kLatestScheme = 4;

  FqxTagMgrEmboss(FqxFeatureIdentifier feature, uint32_t loop_id,
                  FqxTagOptions options = {.tagging_version = kLatestScheme})
      : FqxTagManager(std::move(feature), std::move(options)), loop_id_(loop_id) {}

 private:
  void Refine(FqxBrepName& name) const override;

  uint32_t loop_id_;
};

namespace FqxEmbossNameUtil {

// Both are for a face that is known to be an emboss's.
bool IsEmbossBottomFace(const ObxFACE& face);
bool IsEmbossRimFace(const ObxFACE& face);
std::vector<ObxFACE> GetBottomFaces(const ObxBODY& body, const FqxFeatureIdentifier& emboss);

}  // namespace FqxEmbossNameUtil
