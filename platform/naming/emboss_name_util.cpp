/*
 * Sorts the faces of an emboss by the role in their names, and numbers the names of its faces by
 * profile loop. A face without a name counts as neither bottom nor rim.
 */
#include "platform/naming/emboss_name_util.h"

#include <functional>

#include "platform/naming/name_util.h"

namespace {

ObxRole RoleOf(const ObxFACE& face) {
  const FqxName name = FqxNameUtil::GetName(face);
  return name ? name->role : ObxRole::kOther;
}

}  // namespace

// Names with the rim role keep their profile number. Below kLoopScheme nothing changes, so
// features stored with the first scheme keep their names.
void FqxTagMgrEmboss::Refine(FqxBrepName& name) const {
  if (name.role != ObxRole::kRim && TaggingVersion() >= kLoopScheme)
    name.gen_tag.SetProfileNumber(loop_id_);
}

bool FqxEmbossNameUtil::IsEmbossBottomFace(const ObxFACE& face) {
  return RoleOf(face) == ObxRole::kOffset || RoleOf(face) == ObxRole::kCover;
}

bool FqxEmbossNameUtil::IsEmbossRimFace(const ObxFACE& face) {
  return RoleOf(face) == ObxRole::kRim || RoleOf(face) == ObxRole::kLateral;
}

std::vector<ObxFACE> FqxEmbossNameUtil::GetBottomFaces(const ObxBODY& body,
                                                       const FqxFeatureIdentifier& emboss) {
  std::vector<ObxFACE> faces = FqxNameUtil::GetFeatureFaces(body, emboss.GetFeatureTag());
  std::erase_if(faces, std::not_fn(IsEmbossBottomFace));
  return faces;
}
