/*
 * Reads and rewrites the attributes that hold an entity's name, a face's owner and the features
 * recorded on bodies and matched entities. Attributes are replaced, not edited in place: single
 * entities go through SetName, whole bodies through AmendNames or replace_attribs. The functions
 * that give a body a new feature first deal with the names and owners it has, then let a tag
 * manager name the faces that have none. Ownership is read from the owner attribute and, failing
 * that, from the name, so the two have to be kept in step.
 */
#include "platform/naming/name_util.h"

#include <algorithm>
#include <set>

#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/naming/internal/name_attributes.h"
#include "platform/naming/tag_managers.h"

namespace FqxNameUtil {
namespace {

using namespace fqx::internal;

constexpr std::string_view kOpenSolidMark = "DeleteFaceOpenSolid";

// The names that an entity had before are left as they were.
void AmendNames(const ObxBODY& body, const std::function<void(FqxBrepName&)>& amend) {
  // Each name attribute is swapped for a changed copy, and other attributes pass through as they
  // are. Entities without a name stay without one.
  obx::replace_attribs(body, [&](const ObxAttributePtr& attribute) -> ObxAttributePtr {
    const auto* named = dynamic_cast<const NameAttribute*>(attribute.get());
    if (!named) return attribute;
    FqxBrepName name = *named->Name();
    amend(name);
    return std::make_shared<NameAttribute>(FqxName(std::move(name)), named->FormerNames());
  });
}

void SetFeature(const ObxENTITY& entity, std::string_view key,
                const FqxFeatureIdentifier& feature) {
  obx::set_attrib(entity, std::make_shared<FeatureAttribute>(key, feature));
}

template <typename Handle>
std::vector<Handle> WithRole(std::vector<Handle> entities, ObxRole role) {
  // An entity without a name has no role, so it is dropped too.
  std::erase_if(entities, [&](const Handle& entity) {
    const FqxName name = GetName(entity);
    return !name || name->role != role;
  });
  return entities;
}

}  // namespace

FqxName GetName(const ObxENTITY& entity) {
  const auto named = FindName(entity);
  return named ? named->Name() : FqxName();
}

FqxName GetName(const ObxAttributes& entity) {
  const auto named = entity.Find<NameAttribute>(NameAttribute::kKey);
  return named ? named->Name() : FqxName();
}

void SetName(const ObxENTITY& entity, const FqxName& name) {
  // A null name is not stored but removes the attribute, as AmendNames reads a stored name without
  // testing it.
  if (!name) return obx::remove_attrib(entity, NameAttribute::kKey);
  // Of a bounded name only the proto name is kept. The new attribute starts without former names,
  // unlike those that AmendNames makes.
  obx::set_attrib(entity, std::make_shared<NameAttribute>(name.Base()));
}

std::vector<FqxName> GetMergedFaceNames(const ObxFACE& face) {
  const auto named = FindName(face);
  return named ? named->FormerNames() : std::vector<FqxName>();
}

void MakeGenTagAttrib(const ObxENTITY& entity, const FqxFeatureIdentifier& feature,
                      const FqxGenTag& tag) {
  const bool is_face = entity.Kind() == ObxKind::kFace;
  // The role follows from the kind: a face counts as a primitive, an edge or a vertex as part of a
  // profile.
  SetName(entity, FqxName({.kind = ProtoKindOf(entity.Kind()),
                           .identifier = feature,
                           .role = is_face ? ObxRole::kPrimitive : ObxRole::kProfile,
                           .gen_tag = tag}));
}

std::optional<FqxGenTag> GetGenTag(const ObxENTITY& entity) {
  const FqxName name = GetName(entity);
  return name ? std::optional(name->gen_tag) : std::nullopt;
}

void ReplaceWithThisGenTag(const ObxENTITY& entity, const FqxGenTag& tag) {
  const FqxName before = GetName(entity);
  if (!before) return;
  FqxBrepName name = *before;
  name.gen_tag = tag;
  // Going through SetName leaves the new attribute without former names, which
  // AddSketchNodeIdAsPathInGenTag keeps.
  SetName(entity, FqxName(std::move(name)));
}

void AddSketchNodeIdAsPathInGenTag(const ObxBODY& body, uint32_t sketch_node_id) {
  AmendNames(body, [&](FqxBrepName& name) { name.gen_tag.SetPathNumber(sketch_node_id); });
}

void StripGenTagAttribsOnEdgeAndVertices(const ObxEDGE& edge) {
  for (const ObxENTITY& part : obx::get_all_entities(edge)) SetName(part, {});
}

void SetFeatureTag(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  AmendNames(body, [&](FqxBrepName& name) { name.identifier = feature; });
  // GetOwnerFeature prefers an owner attribute to the name, so one left behind would still give
  // the face to the old feature.
  StripFeatureTagAttrib(body);
  FqxTagManager(feature).TagUnnamedFaces(body);
}

void ConvertFeatureIdentifier(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  AmendNames(body, [&](FqxBrepName& name) {
    // The old name becomes the only source of the new one, so names that differed still differ.
    // The right side is built in full before the assignment and so reads the old values. A face
    // that feature 5 made in role kEnd becomes a kCopy of feature 9 with the old name as its
    // source, while its kind and gen_tag stay.
    name = {.kind = name.kind,
            .identifier = feature,
            .role = ObxRole::kCopy,
            .gen_tag = name.gen_tag,
            .sources = {FqxName(name)}};
  });
  StripFeatureTagAttrib(body);
  // This comes last, or the names it gives would be wrapped as copies too.
  FqxTagManager(feature).TagUnnamedFaces(body);
}

void PrependFeatureTag(const FqxFeatureTag& tag, const ObxBODY& body) {
  if (tag.empty()) return;
  obx::replace_attribs(body, [&](const ObxAttributePtr& attribute) -> ObxAttributePtr {
    if (const auto* named = dynamic_cast<const NameAttribute*>(attribute.get())) {
      std::vector<FqxName> former = named->FormerNames();
      // Former names take the prefix as well, so that a prefixed name of a merged face still finds
      // the survivor.
      for (FqxName& name : former) name = name.Prefixed(tag);
      return std::make_shared<NameAttribute>(named->Name().Prefixed(tag), std::move(former));
    }
    // This covers owners, body features and match marks alike, since they share one class and
    // differ only in their key.
    if (const auto* feature = dynamic_cast<const FeatureAttribute*>(attribute.get()))
      return std::make_shared<FeatureAttribute>(feature->Key(), feature->Feature().Prefixed(tag));
    return attribute;
  });
  // With the tag 7, a name of feature 3 has become 7/3 by now. Faces named before the loop would
  // get the prefix twice, as 7/7.
  FqxTagManager(FqxFeatureIdentifier(tag)).TagUnnamedFaces(body);
}

void TagDuplicateBaseFeatureFaces(const ObxBODY& body, uint32_t& next_tag) {
  next_tag = FqxTagMgrTSpline::ProcessDuplicateTags({body}, next_tag);
}

void SetFeatureTagFaces(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  if (feature.IsEmpty()) return;
  const auto owner = std::make_shared<FeatureAttribute>(FeatureAttribute::kOwner, feature);
  for (const ObxFACE& face : obx::get_all_faces(body)) obx::set_attrib(face, owner);
  FqxTagManager(feature).TagUnnamedFaces(body);
}

void StripFeatureTagAttrib(const ObxBODY& body) {
  obx::strip_attribs(body, FeatureAttribute::kOwner);
}

FqxFeatureTag GetOwnerFeature(const ObxFACE& face) {
  const auto owner = obx::find_attrib<FeatureAttribute>(face, FeatureAttribute::kOwner);
  // A face with neither an owner nor a name gives an empty tag.
  return owner ? owner->Feature().GetFeatureTag() : GetName(face).GetFeatureTag();
}

std::vector<ObxFACE> GetFeatureFaces(const ObxBODY& body, const FqxFeatureTag& tag) {
  std::vector<ObxFACE> faces = obx::get_all_faces(body);
  std::erase_if(faces, [&](const ObxFACE& face) {
    const FqxFeatureTag owner = GetOwnerFeature(face);
    // The whole tag must be used up before the two differ: 3 fits an owner 3/8, but 3/8 does not
    // fit an owner 3. An empty tag keeps all faces, even those without an owner.
    return std::ranges::mismatch(tag, owner).in1 != tag.end();
  });
  return faces;
}

std::vector<ObxENTITY> GetFeatureEdgesAndVertices(const ObxBODY& body, const FqxFeatureTag& tag) {
  std::vector<ObxENTITY> named;
  const auto keep = [&](const ObxENTITY& entity) {
    const FqxName name = GetName(entity);
    const bool is_own = name && (name->kind == FqxNameKind::kProtoFeatureEdge ||
                                 name->kind == FqxNameKind::kProtoFeatureVertex);
    if (is_own && std::ranges::mismatch(tag, name.GetFeatureTag()).in1 == tag.end())
      named.push_back(entity);
  };
  for (const ObxEDGE& edge : obx::get_all_edges(body)) keep(edge);
  for (const ObxVERTEX& vertex : obx::get_all_vertices(body)) keep(vertex);
  return named;
}

void AddFDAtoBody(const FqxFeatureIdentifier& feature, const ObxBODY& body) {
  SetFeature(body, FeatureAttribute::kBodyFeature, feature);
}

FqxFeatureTag GetBodyFeature(const ObxBODY& body) {
  const auto found = obx::find_attrib<FeatureAttribute>(body, FeatureAttribute::kBodyFeature);
  return found ? found->Feature().GetFeatureTag() : FqxFeatureTag();
}

std::vector<ObxFACE> GetFrontFace(const ObxBODY& body) {
  // This goes by the outermost role alone, so names wrapped by ConvertFeatureIdentifier, whose
  // role is kCopy, do not count.
  return WithRole(obx::get_all_faces(body), ObxRole::kEnd);
}

std::vector<ObxFACE> GetBackFace(const ObxBODY& body) {
  return WithRole(obx::get_all_faces(body), ObxRole::kStart);
}

std::vector<ObxEDGE> GetFrontEdges(const ObxBODY& body) {
  return WithRole(obx::get_all_edges(body), ObxRole::kEnd);
}

std::vector<ObxEDGE> GetBackEdges(const ObxBODY& body) {
  return WithRole(obx::get_all_edges(body), ObxRole::kStart);
}

void SetDeleteFaceOpenSolid(const ObxBODY& body, bool open) {
  open ? obx::set_mark(body, kOpenSolidMark) : obx::remove_attrib(body, kOpenSolidMark);
}

bool IsDeleteFaceOpenSolid(const ObxBODY& body) {
  // The mark alone is not enough: once the body has no sheet lumps the answer is false, even if
  // the mark is still there.
  return obx::has_mark(body, kOpenSolidMark) && obx::has_sheet_lumps(body);
}

void AddMatchedAttrib(const ObxENTITY& entity, const FqxFeatureIdentifier& feature) {
  SetFeature(entity, FeatureAttribute::kMatched, feature);
}

bool HasMatchedAttrib(const ObxENTITY& entity) {
  return obx::find_attrib(entity, FeatureAttribute::kMatched) != nullptr;
}

void StripMatchedAttrib(const ObxBODY& body) {
  obx::strip_attribs(body, FeatureAttribute::kMatched);
}

void StripMatchedAttrib(const ObxBODY& body, const FqxFeatureIdentifier& feature) {
  obx::replace_attribs(body, [&](const ObxAttributePtr& attribute) {
    const auto* mark = dynamic_cast<const FeatureAttribute*>(attribute.get());
    // Owners and body features are of the same class, so without the test of the key they would go
    // too when they hold this feature. Returning null drops the attribute.
    const bool is_its =
        mark && mark->Key() == FeatureAttribute::kMatched && mark->Feature() == feature;
    return is_its ? nullptr : attribute;
  });
}

}  // namespace FqxNameUtil
