/*
 * Settles which tagging version a patch follows and writes the face names accordingly;
 * FollowOlderRelease has to run before NameFaces, which reads the version and sketch id it sets.
 */
#include "module/features/boundary_patch/patch_names.h"

#include "platform/kernel/topology.h"
#include "platform/model/features/boundary_loops.h"
#include "platform/model/features/feature.h"
#include "platform/model/features/feature_attributes.h"
#include "platform/naming/name_util.h"

void PatchNaming::FollowOlderRelease(const ZmoRef<QoxFeature>& feature) {
  tagging_version = QoxTaggingSchemeVersionAttribute::VersionOf(
      feature, QoxBoundaryPatch::kTaggingKey, QoxBoundaryPatch::kLatestTaggingVersion);
  // Zero is not kNoPatchSketch: at the latest version it is still written as the path number.
  if (feature->FindAttribute<QoxBoundaryPatchPreR11SketchIdAttribute>()) sketch_id = 0;
}

void PatchNaming::NameFaces(const FqxFeatureIdentifier& feature, const ObxBODY& patch) const {
  uint32_t index = 0;
  for (const ObxFACE& face : obx::get_all_faces(patch)) {
    FqxBrepName name{.identifier = feature, .role = ObxRole::kCover, .index = index++};
    // The loop that the face covers, which the cover operation recorded.
    if (const FqxName earlier = FqxNameUtil::GetName(face);
        earlier && tagging_version >= QoxBoundaryPatch::kSecondTaggingVersion)
      name.gen_tag = earlier->gen_tag;
    // The third face has index 2 in every version. Version 1 adds its loop tag, and version 2 also
    // puts the sketch id into that tag.
    if (tagging_version >= QoxBoundaryPatch::kLatestTaggingVersion)
      name.gen_tag.SetPathNumber(sketch_id);
    FqxNameUtil::SetName(face, FqxName(std::move(name)));
  }
}
