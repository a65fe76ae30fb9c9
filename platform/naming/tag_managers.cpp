/*
 * Builds the names of new or finished entities and stores them as NameAttribute. TagEntity makes a
 * name from the feature, the role and the source, lets Refine amend it, swaps it for a handed name
 * if one fits, and interns it. The managers for finished bodies walk the faces instead and set
 * names or tags directly. Handed remembers what it gave out, so the managers hold state even
 * though their naming methods are const, and one manager should serve one run of a feature.
 */
#include "platform/naming/tag_managers.h"

#include <algorithm>
#include <set>

#include "platform/kernel/marks.h"
#include "platform/kernel/topology.h"
#include "platform/naming/internal/name_attributes.h"
#include "platform/naming/name_table.h"
#include "platform/naming/name_util.h"

using fqx::internal::NameAttribute;

namespace {

// The face goes on answering to what it was called before.
void Rename(const ObxFACE& face, FqxBrepName name) {
  // Both reads come before set_attrib, which stores the new name under the same key. The names
  // from earlier merges are kept and the present one is added after them.
  std::vector<FqxName> former = FqxNameUtil::GetMergedFaceNames(face);
  if (const FqxName before = FqxNameUtil::GetName(face)) former.push_back(before);
  obx::set_attrib(face, std::make_shared<NameAttribute>(FqxName(std::move(name)), former));
}

}  // namespace

namespace {

ObxTaggingScope ScopeOf(ObxKind kind) {
  switch (kind) {
    case ObxKind::kFace:
      return ObxTaggingScope::kFaces;
    case ObxKind::kEdge:
      return ObxTaggingScope::kEdges;
    case ObxKind::kVertex:
      return ObxTaggingScope::kVertices;
    default:
      return ObxTaggingScope::kAll;
  }
}

}  // namespace

void FqxTagManager::TagEntity(const ObxOrigin& origin, ObxAttributes& made) const {
  if (!Covers(options_.scope, ScopeOf(origin.kind))) return;
  const FqxName source = FqxNameUtil::GetName(origin.source);
  // With 7 among the kept ids, an entity whose source was named by feature 7 takes over that very
  // name. It skips Refine, the handed names and the name table.
  if (source && options_.kept_ids.contains(source->identifier.GetNodeId())) {
    made.Set(std::make_shared<NameAttribute>(source));
    return;
  }
  FqxBrepName name{.kind = fqx::internal::ProtoKindOf(origin.kind),
                   .identifier = feature_,
                   .role = origin.role,
                   .index = origin.index};
  if (source) {
    name.gen_tag = source->gen_tag;
    // The source's tag is passed on, but its flags describe the source's own place in its feature.
    // Refine starts from zero and sets those that fit the new entity.
    name.gen_tag.flags = 0;
    name.sources = {source};
  }
  Refine(name);
  // Refine has to run first, because handed names are matched against the finished name. Interning
  // comes last, so that a handed name is shared through the table too.
  FqxName named = Handed(FqxName(std::move(name)));
  if (options_.name_table) named = options_.name_table->Intern(named);
  made.Set(std::make_shared<NameAttribute>(std::move(named)));
}

bool FqxTagManager::IsTagged(const ObxAttributes& entity) const {
  return entity.Find(NameAttribute::kKey) != nullptr;
}

FqxName FqxTagManager::Handed(FqxName made) const {
  if (!options_.generated_names) return made;
  for (const FqxName& handed : *options_.generated_names) {
    // Each handed name serves one entity per manager. If two entities make names that the same two
    // handed names stand for, the first gets the earlier one and the second the later.
    if (handed_out_.contains(handed) || !FqxNameUtil::StandsFor(handed, made)) continue;
    handed_out_.insert(handed);
    return handed;
  }
  return made;
}

void FqxTagManager::TagUnnamedFaces(const ObxBODY& body, ObxRole role) const {
  for (const ObxFACE& face : obx::get_all_faces(body)) {
    if (obx::find_attrib(face, NameAttribute::kKey)) continue;
    ObxAttributes made;
    // There is no source here, so the face's id as index is what tells apart faces of the same
    // role.
    TagEntity({ObxKind::kFace, role, face.Id(), {}}, made);
    obx::set_attrib(face, made.Find(NameAttribute::kKey));
  }
}

void FqxTagMgrSweep::Refine(FqxBrepName& name) const {
  FqxGenTag& tag = name.gen_tag;
  if (name.role == ObxRole::kStart) tag.flags |= FqxGenTag::kBack;
  if (name.role == ObxRole::kEnd) tag.flags |= FqxGenTag::kFront;
  if (name.role == ObxRole::kLateral) tag.flags |= FqxGenTag::kLateral;
  if (side_ == Side::kSecond) tag.flags |= FqxGenTag::kSecondSide;
  // An entity with a source already has the profile number from the source's tag; only one without
  // takes the loop's.
  if (name.sources.empty()) tag.SetProfileNumber(loop_id_);
}

void FqxTagMgrSplit::Refine(FqxBrepName& name) const {
  // Under scheme 2, cuts 0, 1 and 2 on a face all get index 0; from scheme 3 on they keep their
  // own. Features stored with an older scheme thus get the same names again.
  if (name.role == ObxRole::kImprint && TaggingVersion() < kNumberedCutsScheme) name.index = 0;
}

void FqxTagMgrReplaceFace::TagReplacingFace(const ObxENTITY& sheet, uint32_t plane_node_id) const {
  for (const ObxFACE& face : obx::get_all_faces(sheet))
    FqxNameUtil::MakeGenTagAttrib(face, Feature(), {.primitive_face_tag = plane_node_id});
}

uint32_t FqxTagMgrPrimitiveBody::Tag(const std::vector<ObxBODY>& bodies) const {
  // Two passes: tags in use on all the bodies are found before any is given out. With first_tag_ 1
  // and faces tagged 2 and 5, two untagged faces get 6 and 7, and 8 is returned. A face named by
  // another feature counts as untagged.
  uint32_t next_tag = first_tag_;
  std::vector<ObxFACE> untagged;
  for (const ObxBODY& body : bodies) {
    for (const ObxFACE& face : obx::get_all_faces(body)) {
      const FqxName name = FqxNameUtil::GetName(face);
      if (name && name->identifier == Feature()) {
        next_tag = std::max(next_tag, name->gen_tag.primitive_face_tag + 1);
      } else {
        untagged.push_back(face);
      }
    }
  }
  for (const ObxFACE& face : untagged)
    FqxNameUtil::MakeGenTagAttrib(face, Feature(), {.primitive_face_tag = next_tag++});
  return next_tag;
}

uint32_t FqxTagMgrTSpline::ProcessDuplicateTags(const std::vector<ObxBODY>& bodies,
                                                uint32_t next_tag) {
  // The set spans all the bodies, and the first face with a name keeps it. With next_tag 9, three
  // faces sharing a name end with the old tag, 9 and 10, and 11 is returned. The caller must pass
  // a tag that is not in use, as this is not checked.
  std::set<FqxName> seen;
  for (const ObxBODY& body : bodies) {
    for (const ObxFACE& face : obx::get_all_faces(body)) {
      const FqxName name = FqxNameUtil::GetName(face);
      if (!name || seen.insert(name).second) continue;
      FqxGenTag tag = name->gen_tag;
      tag.SetPrimitiveFaceTag(next_tag++);
      FqxNameUtil::ReplaceWithThisGenTag(face, tag);
    }
  }
  return next_tag;
}

void FqxTagMgrCombine::TagToolBodyFaces(const ObxBODY& tool, const FqxFeatureIdentifier& feature) {
  for (const ObxFACE& face : obx::get_all_faces(tool))
    if (const FqxName before = FqxNameUtil::GetName(face))
      Rename(face, {.identifier = feature, .role = ObxRole::kCopy, .sources = {before}});
  FqxNameUtil::StripFeatureTagAttrib(tool);
  FqxTagManager(feature).TagUnnamedFaces(tool);
}

void FqxTagMgrBodySplit::TagFaces(const ObxBODY& piece, bool side) const {
  for (const ObxFACE& face : obx::find_marked_faces(piece, fqx::internal::kSplitToolMark)) {
    // The side becomes the index: 1 for true, 0 for false. The tool face's name must be read
    // before SetName replaces it on this same face.
    FqxBrepName name{.identifier = Feature(), .role = ObxRole::kCover, .index = side};
    if (const FqxName tool_face = FqxNameUtil::GetName(face);
        tool_face && TaggingVersion() >= kToolFaceScheme)
      name.sources = {tool_face};
    FqxNameUtil::SetName(face, Handed(FqxName(std::move(name))));
  }
  TagUnnamedFaces(piece);
}

void FqxTagMgrVelormSplit::ProcessEntities(const std::vector<ObxENTITY>& first,
                                           const std::vector<ObxENTITY>& second,
                                           const std::vector<ObxENTITY>& third) const {
  std::vector<ObxBODY> done;
  const auto process = [&](const std::vector<ObxENTITY>& entities, bool behind) {
    for (const ObxENTITY& entity : entities) {
      const ObxBODY piece = obx::get_owner_entity(entity);
      // One list of finished pieces serves all three calls, so a piece that owns several entities
      // is named once, and the first list to reach it decides its side.
      if (!piece || std::ranges::count(done, piece) > 0) continue;
      done.push_back(piece);
      FqxTagMgrBodySplit(Feature(), Options()).TagFaces(piece, behind);
      if (!names_) continue;
      for (const ObxFACE& face : obx::find_marked_faces(piece, fqx::internal::kSplitToolMark))
        names_->push_back(FqxNameUtil::GetName(face));
    }
  };
  process(first, true);
  process(second, false);
  process(third, false);
}
