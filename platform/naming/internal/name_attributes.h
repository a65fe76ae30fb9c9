// The attributes in which entities carry their names and their features.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/attribute.h"
#include "platform/naming/name.h"

namespace fqx::internal {

class NameAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kKey = "Name";

  explicit NameAttribute(FqxName name, std::vector<FqxName> former = {})
      : name_(std::move(name)), former_(std::move(former)) {}

  const FqxName& Name() const { return name_; }
  // Of the entities that merged into this one, or that it was before it was renamed.
  const std::vector<FqxName>& FormerNames() const { return former_; }
  bool AnswersTo(const FqxName& name) const;

  std::string_view ClassName() const override { return kKey; }
  void Save(ObxWriter& writer) const override;
  ObxAttributePtr MergedWith(const ObxAttribute& lost) const override;

 private:
  FqxName name_;
  std::vector<FqxName> former_;
};

std::shared_ptr<const NameAttribute> FindName(const ObxENTITY& entity);
FqxNameKind ProtoKindOf(ObxKind kind);

// A feature, under a key that says what it has to do with the entity.
class FeatureAttribute final : public ObxAttribute {
 public:
  static constexpr std::string_view kClass = "Feature";
  static constexpr std::string_view kOwner = "OwnerFeature";
  static constexpr std::string_view kBodyFeature = "BodyFeature";
  static constexpr std::string_view kMatched = "MatchedBy";

  FeatureAttribute(std::string_view key, FqxFeatureIdentifier feature)
      : key_(key), feature_(std::move(feature)) {}

  const FqxFeatureIdentifier& Feature() const { return feature_; }

  std::string_view ClassName() const override { return kClass; }
  std::string_view Key() const override { return key_; }
  void Save(ObxWriter& writer) const override;
  bool PassesToSurvivor() const override { return false; }

 private:
  std::string key_;
  FqxFeatureIdentifier feature_;
};

// On the faces of a split's tool.
inline constexpr std::string_view kSplitToolMark = "SplitTool";

}  // namespace fqx::internal
