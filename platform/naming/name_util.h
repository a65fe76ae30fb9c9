// Reading and changing the proto names that entities carry, and the feature that owns a face.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/kernel/attribute.h"
#include "platform/kernel/entity.h"
#include "platform/naming/name.h"

namespace FqxNameUtil {

// The proto name; null when it has none. Every piece of a split face has the same one.
FqxName GetName(const ObxENTITY& entity);
FqxName GetName(const ObxAttributes& entity);
void SetName(const ObxENTITY& entity, const FqxName& name);
// The names of the faces that merged into this one. It answers to them too.
std::vector<FqxName> GetMergedFaceNames(const ObxFACE& face);

// Names a face, edge or vertex directly, as for a profile curve or the face of a work plane.
void MakeGenTagAttrib(const ObxENTITY& entity, const FqxFeatureIdentifier& feature,
                      const FqxGenTag& tag);
std::optional<FqxGenTag> GetGenTag(const ObxENTITY& entity);
// Does nothing to an entity without a name.
void ReplaceWithThisGenTag(const ObxENTITY& entity, const FqxGenTag& tag);
// Sets the path number of every name in the body.
void AddSketchNodeIdAsPathInGenTag(const ObxBODY& body, uint32_t sketch_node_id);
void StripGenTagAttribsOnEdgeAndVertices(const ObxEDGE& edge);

// Makes the body the feature's own work: every name takes its identifier, and faces without a name
// get one.
void SetFeatureTag(const FqxFeatureIdentifier& feature, const ObxBODY& body);
// For a tool copied from another feature's body: new names of this feature, made from the old ones.
void ConvertFeatureIdentifier(const FqxFeatureIdentifier& feature, const ObxBODY& body);
// What a derive does: puts the tag in front of every identifier in the body, nested ones too.
// Faces without a name get one.
void PrependFeatureTag(const FqxFeatureTag& tag, const ObxBODY& body);
// Gives the faces that share a proto name a primitive face tag each, from `next_tag` on, which it
// advances.
void TagDuplicateBaseFeatureFaces(const ObxBODY& body, uint32_t& next_tag);

// A face belongs to the feature in its name, unless one of these gave it another owner. They leave
// names as they are, and name the faces that have none. An empty identifier does nothing.
void SetFeatureTagFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body);
inline void SetFeatureTagDerived(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  SetFeatureTagFaces(feature, body);
}
void StripFeatureTagAttrib(const ObxBODY& body);
FqxFeatureTag GetOwnerFeature(const ObxFACE& face);
// The faces whose owner's tag starts with `tag`.
std::vector<ObxFACE> GetFeatureFaces(const ObxBODY& body, const FqxFeatureTag& tag);
// The edges and vertices that carry a proto name of their own, as those made from profile curves
// do, whose feature's tag starts with `tag`. The others are named by the faces that meet in them.
std::vector<ObxENTITY> GetFeatureEdgesAndVertices(const ObxBODY& body, const FqxFeatureTag& tag);

// Records on the body itself a feature that made or moved it without making faces.
void AddFDAtoBody(const FqxFeatureIdentifier& feature, const ObxBODY& body);
inline void AddAttributesForMovedBody(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  AddFDAtoBody(feature, body);
}
// The last feature so recorded.
FqxFeatureTag GetBodyFeature(const ObxBODY& body);

// Of a swept body: front is where the sweep ends, back where it starts.
std::vector<ObxFACE> GetFrontFace(const ObxBODY& body);
std::vector<ObxFACE> GetBackFace(const ObxBODY& body);
std::vector<ObxEDGE> GetFrontEdges(const ObxBODY& body);
std::vector<ObxEDGE> GetBackEdges(const ObxBODY& body);

// A solid that a face deletion left open. The mark goes when the body is made a solid again.
void SetDeleteFaceOpenSolid(const ObxBODY& body, bool open = true);
bool IsDeleteFaceOpenSolid(const ObxBODY& body);

// Marks an entity that a feature's stored names matched during its compute.
void AddMatchedAttrib(const ObxENTITY& entity, const FqxFeatureIdentifier& feature);
bool HasMatchedAttrib(const ObxENTITY& entity);
void StripMatchedAttrib(const ObxBODY& body);
void StripMatchedAttrib(const ObxBODY& body, const FqxFeatureIdentifier& feature);

}  // namespace FqxNameUtil

namespace FqxModelerUtil {
inline void CopyTagAttrib(const ObxENTITY& from, const ObxENTITY& to) {
  FqxNameUtil::SetName(to, FqxNameUtil::GetName(from));
}
}  // namespace FqxModelerUtil
