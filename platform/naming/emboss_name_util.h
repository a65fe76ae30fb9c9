// The faces of an emboss: its bottoms, which lie at its depth or in its plane, and its rims.
#pragma once

#include <vector>

#include "platform/naming/tag_managers.h"

// Tells the bottoms of one emboss apart by the loop of the profile.
class FqxTagMgrEmboss : public FqxTagManager {
 public:
  FqxTagMgrEmboss(FqxFeatureIdentifier feature, uint32_t loop_id)
      : FqxTagManager(std::move(feature)), loop_id_(loop_id) {}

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
