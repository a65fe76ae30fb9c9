/*
 * Keeps an entity's name, its former names and the features tied to it as kernel attributes that
 * can be saved, loaded and merged. Two static class objects tie each class key to its loader, and
 * each loader reads in the order in which Save writes. When named entities merge, MergedWith
 * builds a new attribute that keeps the survivor's name and still answers to the lost ones.
 */
#include "platform/naming/internal/name_attributes.h"

#include <algorithm>

#include "platform/kernel/bytes.h"
#include "platform/naming/face_merge.h"

namespace fqx::internal {
namespace {

ObxAttributePtr LoadName(ObxReader& reader) {
  FqxName name = FqxName::Load(reader);
  std::vector<FqxName> former(reader.Count());
  for (FqxName& each : former) each = FqxName::Load(reader);
  // By now the former names have been read as well, so even a null name leaves the reader past the
  // whole record.
  return name ? std::make_shared<NameAttribute>(std::move(name), std::move(former)) : nullptr;
}

ObxAttributePtr LoadFeature(ObxReader& reader) {
  const std::string_view key = reader.Bytes();
  return std::make_shared<FeatureAttribute>(key, FqxFeatureIdentifier::Load(reader));
}

const ObxAttributeClass kNameClass(NameAttribute::kKey, LoadName);
const ObxAttributeClass kFeatureClass(FeatureAttribute::kClass, LoadFeature);

}  // namespace

bool NameAttribute::AnswersTo(const FqxName& name) const {
  return name == name_ || std::ranges::find(former_, name) != former_.end();
}

void NameAttribute::Save(ObxWriter& writer) const {
  name_.Save(writer);
  writer.Number(former_.size());
  for (const FqxName& name : former_) name.Save(writer);
}

ObxAttributePtr NameAttribute::MergedWith(const ObxAttribute& lost) const {
  const auto* other = dynamic_cast<const NameAttribute*>(&lost);
  if (!other || other == this) return nullptr;
  FqxFaceMergeRegister* merges = FqxNameUtil::GetFaceMergeRegister();
  // Pieces of one split face share a name, so joining them again loses no name and is not
  // recorded.
  if (merges && name_.EntityKind() == ObxKind::kFace && other->name_ != name_)
    merges->Add(name_, other->name_);

  std::vector<FqxName> former = former_;
  // A with the former name B that takes in C with the former names B and D ends as A with B, C and
  // D.
  if (!AnswersTo(other->name_)) former.push_back(other->name_);
  for (const FqxName& name : other->former_)
    if (!AnswersTo(name)) former.push_back(name);
  return std::make_shared<NameAttribute>(name_, std::move(former));
}

std::shared_ptr<const NameAttribute> FindName(const ObxENTITY& entity) {
  return obx::find_attrib<NameAttribute>(entity, NameAttribute::kKey);
}

FqxNameKind ProtoKindOf(ObxKind kind) {
  if (kind == ObxKind::kEdge) return FqxNameKind::kProtoFeatureEdge;
  return kind == ObxKind::kVertex ? FqxNameKind::kProtoFeatureVertex
                                  : FqxNameKind::kProtoFeatureFace;
}

void FeatureAttribute::Save(ObxWriter& writer) const {
  writer.Bytes(key_);
  feature_.Save(writer);
}

}  // namespace fqx::internal
